/*
 * Turns bytes from scenario files and from a controller's stderr into printable text, and builds
 * the strings that every report writes the same way. valid_utf8 copies each valid UTF-8 sequence
 * as it is and writes any other byte as \xHH. one_line then escapes the newlines, tabs and other
 * control bytes of that result. scenario_label passes its whole text through one_line, while
 * real_time_note escapes only the file name. counts_line tallies checks across all results, not
 * scenarios.
 */
#include "report_text.h"

#include <cstdio>

namespace banc {

namespace {

// Gives four characters for one byte in uppercase hex, e.g. 0x07 gives "\x07"; the 8-byte buffer
// leaves room for the terminator.
std::string hex_byte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

// The length of the valid UTF-8 sequence at `i`, or 0: overlong forms, surrogates,
// code points past U+10FFFF and the noncharacters U+FFFE and U+FFFF (which XML 1.0
// refuses) are not valid here.
std::size_t sequence_length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // ASCII, control bytes included, is one byte long here; one_line escapes control bytes later.
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned long code = 0;
  // 0xC0 and 0xC1 are refused as leads because every two-byte form they start is overlong.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, so its lead byte alone becomes \xHH.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // For E2 82 AC: code starts at 0x2, then becomes 0x82, then 0x20AC, from three bytes.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The least code point each length may carry: E0 80 80 decodes to 0, below 0x800, so it is
  // refused.
  const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF) return 0;
  if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
  return length;
}

}  // namespace

std::string valid_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = sequence_length(text, i);
    // Only the bad byte is skipped, so a valid sequence right after it is still kept.
    if (length == 0) {
      out += hex_byte(static_cast<unsigned char>(text[i]));
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::string control_escape(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == '\n') return "\\n";
  if (c == '\t') return "\\t";
  if (byte < 0x20 || byte == 0x7F) return hex_byte(byte);
  // Bytes 0x80 and up get no escape, so multibyte sequences pass through one_line byte by byte
  // unchanged.
  return "";
}

std::string one_line(const std::string& text) {
  std::string out;
  // Escaping runs on the output of valid_utf8, so the backslash of an \xHH it wrote is printable
  // and stays as it is.
  for (char c : valid_utf8(text)) {
    const std::string escape = control_escape(c);
    out += escape.empty() ? std::string(1, c) : escape;
  }
  return out;
}

std::string scenario_label(const scenario_result& result) {
  return one_line(result.file + " (" + result.name + ")");
}

std::string real_time_note(const scenario_result& result) {
  return one_line(result.file) + ": le controleur n'a pas demande le pas a pas: temps reel";
}

std::string counts_line(const std::vector<scenario_result>& results) {
  long passed = 0, failed = 0;
  for (const scenario_result& result : results)
    for (const check_result& check : result.checks) ++(check.passed ? passed : failed);
  return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

}  // namespace banc
