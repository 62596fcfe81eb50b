// Arbitrary byte strings fed to every reader and text function. Under the
// sanitizer build any overflow or out-of-bounds access aborts; in both builds the
// results must keep the properties every input shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Stringpp.h"

namespace {

// A generator of byte strings drawn from a fixed seed, so each run gets the same sequence.
class ByteStrings {
 public:
  // A fixed seed: a failure must come back on the next run.
  ByteStrings() : random_(20261216) {}

  // Picks one of four alphabets: every byte, number characters (up to 400 long), bytes 128 to 255,
  // or separators and punctuation.
  std::string any() {
    switch (pick(4)) {
      case 0:
        return from_alphabet(all_bytes(), 64);
      case 1:
        return from_alphabet("0123456789-.,", 400);
      case 2:
        return from_alphabet(high_bytes(), 64);
      default:
        return from_alphabet(" /,.;_@-", 32);
    }
  }
  // Length is drawn from 0 to `longest` inclusive, so an empty string is among the results.
  std::string from_alphabet(const std::string& alphabet, int longest) {
    std::string s(pick(longest + 1), '\0');
    for (char& c : s) c = alphabet[pick(static_cast<int>(alphabet.size()))];
    return s;
  }
  // Uniform over 0..n-1; `between` is uniform over low..high, both ends included.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  static std::string all_bytes() {
    std::string bytes(256, '\0');
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    return bytes;
  }
  static std::string high_bytes() { return all_bytes().substr(128); }

  std::mt19937 random_;
};

// The multiplication is done in unsigned 32 bits and cast back, which gives the wrapped result
// with no signed overflow.
int times(int value, std::uint32_t factor) {
  return static_cast<int>(static_cast<std::uint32_t>(value) * factor);
}

// Strings built to hit the extremes, before the random ones.
std::vector<std::string> crafted() {
  // Empty input, a lone minus, digit runs past 64 bits, a fraction of 500 digits, long runs of
  // high bytes, spaces, slashes or dots, and embedded NULs.
  return {"",
          "-",
          std::string(500, '9'),
          "-" + std::string(500, '9'),
          std::string(500, 'f'),
          "0." + std::string(500, '7'),
          std::string(300, '\xFF'),
          std::string(100, ' '),
          std::string(100, '/'),
          std::string(50, '.'),
          std::string(3, '\0')};
}

constexpr int random_strings = 3000;

// The crafted strings come first, then 3000 random ones.
std::vector<std::string> inputs() {
  std::vector<std::string> all = crafted();
  ByteStrings bytes;
  for (int i = 0; i < random_strings; ++i) all.push_back(bytes.any());
  return all;
}

// Properties that hold for any input, whatever the readers return.
void expect_readers_hold(const std::string& s) {
  if (!s.empty()) {
    // A reader that takes each character as a digit multiplies its result by the base when a "0"
    // is appended. For example, "12" reads 12 and "120" reads 120, and the result wraps at 32 or
    // 64 bits.
    EXPECT_EQ(Stoi(s + "0"), times(Stoi(s), 10));
    EXPECT_EQ(Stoll(s + "0"), static_cast<long long>(static_cast<std::uint64_t>(Stoll(s)) * 10));
  }
  // The same rule for the hexadecimal and binary readers, with factors 16 and 2, checked on the
  // empty string as well.
  EXPECT_EQ(Stouhex(s + "0"), times(Stouhex(s), 16));
  EXPECT_EQ(Stoubin(s + "0"), times(Stoubin(s), 2));
  // Whatever the bytes, the decimal reader never returns NaN.
  EXPECT_FALSE(std::isnan(Stod(s, '.')));
  EXPECT_FALSE(std::isnan(Stod(s, ',')));
  // These results are not checked; the calls run so that the sanitizer build sees any
  // out-of-bounds access.
  Stoshex(s);
  Stosbin(s);
  Stoloruhex("0x", s);
  Stohex(s, "h");
  // The syntax tests must be consistent: an unsigned integer is also an integer, valid hexadecimal
  // and starts with a digit. Binary is valid hexadecimal, and a plain variable name is also
  // accepted when leading underscores are allowed.
  if (checkuint(s)) {
    EXPECT_TRUE(checkint(s) && checkhex(s) && beginbynumber(s));
  }
  if (checkbin(s)) {
    EXPECT_TRUE(checkhex(s));
  }
  if (checkvarname(s)) {
    EXPECT_TRUE(checkvarname_with_pre_underscore(s));
  }
}

// Checks the shape of the text `dtoS` writes for a value read from arbitrary bytes.
void expect_writers_hold(double d, int decimals) {
  const std::string text = dtoS(d, decimals);
  ASSERT_FALSE(text.empty());
  // Only below 2147483647 in magnitude does the text have to show a point followed by exactly
  // `decimals` digits, clamped to 0..9. For example, decimals -3 gives "7." and decimals 14 gives
  // nine digits.
  if (std::fabs(d) < 2147483647.0) {
    const std::size_t point = text.find('.');
    ASSERT_NE(point, std::string::npos) << d;
    EXPECT_EQ(text.size() - point - 1, static_cast<std::size_t>(std::clamp(decimals, 0, 9))) << d;
  }
}

void expect_text_functions_hold(const std::string& s, ByteStrings& bytes) {
  // The copy is compared over `s.size()` bytes, so embedded NULs must be copied too.
  const std::unique_ptr<char[]> copy(Stoa(s));
  EXPECT_EQ(std::string(copy.get(), s.size()), s);

  const std::string upper = upcase(s);
  // Upper-casing leaves no ASCII lowercase letter and no byte at or above 128.
  EXPECT_TRUE(std::none_of(upper.begin(), upper.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 128;
  }));
  EXPECT_GE(upcase_accent(s).size(), upper.size());
  EXPECT_EQ(downcase(s).size(), s.size());

  // The trimmed text is a substring of the input, with no space at either end.
  const std::string trimmed = cancel_begin_end_spaces(s);
  EXPECT_NE(s.find(trimmed), std::string::npos);
  EXPECT_TRUE(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));
  EXPECT_EQ(clever_substitute_space(s, '_').find(' '), std::string::npos);
  // `bdelete` removes two characters, and strings of two characters or fewer become empty.
  EXPECT_EQ(bdelete(s).size(), s.size() > 2 ? s.size() - 2 : 0);

  // Positions from -70 to 70 go past both ends of strings up to 64 bytes long.
  const int from = bytes.between(-70, 70);
  const std::string piece = my_at(s, from, bytes.between(-70, 70));
  // Any piece `my_at` cuts out must be found in the input. `my_after` and `my_before` treat a
  // negative position as 0 and a position past the end as the end.
  EXPECT_TRUE(piece.empty() || find(s, piece) >= 0);
  EXPECT_EQ(my_after(s, from), from <= 0 ? s : s.substr(std::min<std::size_t>(from, s.size())));
  EXPECT_EQ(my_before(s, from).size(), std::min<std::size_t>(std::max(from, 0), s.size()));

  // Substituting a piece with itself changes nothing, and substituting it with nothing never
  // lengthens the text.
  EXPECT_EQ(substitute_string(s, piece, piece), s);
  EXPECT_EQ(substitute_token(s, piece, piece), s);
  EXPECT_EQ(substitute_char(s, ',', ','), s);
  EXPECT_LE(substitute_string(s, piece, "").size(), s.size());
  EXPECT_EQ(contains(s, piece), find(s, piece) >= 0);
  contains_token(s, piece);
  latex_String_filter(s);
  // Per-character functions are called only to run under the sanitizer.
  for (char c : s) {
    est_lc(c);
    check_ISO_8859_1_alphabetical_letter(c);
  }
}

// Splitting at the first comma (`next_record`) or the last one (`last_record`), then joining the
// record, the comma and the rest, rebuilds the input; with no comma, the record is the whole
// input.
void expect_records_rebuild_the_text(const std::string& s) {
  std::string rest;
  const std::string record = next_record(s, ',', rest);
  EXPECT_EQ(s.find(',') == std::string::npos ? record : record + "," + rest, s);
  const std::string last = last_record(s, ',', rest);
  EXPECT_EQ(s.find(',') == std::string::npos ? last : last + "," + rest, s);
  char seps[] = ",;/";
  char found = 0;
  // With several separators, `found` receives the one that split the text, and ' ' means none did,
  // in which case the record is the whole input.
  const std::string first = next_record(s, seps, rest, found);
  EXPECT_EQ(found == ' ' ? first : first + found + rest, s);
}

// Repeatedly taking space-separated tokens must end: each call shortens the rest, and the rest is
// always a tail of the input.
void expect_tokens_to_end(const std::string& s) {
  std::string rest = s;
  for (std::size_t calls = 0; !rest.empty(); ++calls) {
    // There can be no more calls than characters, since each call removes at least one.
    ASSERT_LE(calls, s.size());
    const std::size_t before = rest.size();
    next_Stringtoken(rest, ' ', &rest);
    ASSERT_LT(rest.size(), before);
    EXPECT_EQ(s.compare(s.size() - rest.size(), rest.size(), rest), 0);
  }
}

TEST(StringFuzz, ArbitraryBytesKeepEveryFunctionWithinItsRules) {
  ByteStrings bytes;
  // Stderr is captured so that messages the functions print do not flood the test log.
  testing::internal::CaptureStderr();
  for (const std::string& s : inputs()) {
    // Each failure is reported with the input that caused it, written out printably.
    SCOPED_TRACE(testing::PrintToString(s));
    expect_readers_hold(s);
    expect_writers_hold(Stod(s, '.'), bytes.between(-3, 14));
    expect_text_functions_hold(s, bytes);
    expect_records_rebuild_the_text(s);
    expect_tokens_to_end(s);
  }
  testing::internal::GetCapturedStderr();
}

// The base left after the common components, as the walk's trace reports it.
std::string remaining_base(const std::string& trace) {
  // The walk writes a line containing this tag; the remaining base follows the '|' after it and
  // runs to the end of that line.
  const std::string tag = "intermediaire: ";
  std::size_t at = trace.find(tag);
  if (at == std::string::npos) return "";
  std::size_t bar = trace.find('|', at);
  return trace.substr(bar + 1, trace.find('\n', bar) - bar - 1);
}

// A relative result climbs once per remaining base component, then names the rest of
// the path: whatever the input, it is ".", the path itself, or such a climb and a tail
// of the path.
void expect_relative_path_holds(const std::string& path, const std::string& base) {
  // `relative_directory_path` traces its walk on stderr, and the last line of the trace is "--> "
  // followed by the result.
  testing::internal::CaptureStderr();
  const std::string result = relative_directory_path(path, base);
  const std::string trace = testing::internal::GetCapturedStderr();
  ASSERT_GE(trace.size(), result.size() + 5) << path << " | " << base;
  // The 5 extra characters are "--> " and the final newline.
  EXPECT_EQ(trace.substr(trace.size() - result.size() - 5), "--> " + result + "\n") << path << " | " << base;
  if (result == "." || result == path) return;
  const std::string rest = remaining_base(trace);
  std::string climb;
  // The climb is ".." for a non-empty rest, with one more "../" in front for each slash. For
  // example, a rest of "a/b" gives "../..".
  if (!rest.empty()) climb = "..";
  for (char c : rest)
    if (c == '/') climb = "../" + climb;
  ASSERT_EQ(result.compare(0, climb.size(), climb), 0) << path << " | " << base << " -> " << result;
  std::string tail = result.substr(climb.size());
  // After a climb, the tail must begin with a '/' separator, which is removed before the tail is
  // compared with the end of the path.
  if (!climb.empty() && !tail.empty()) {
    ASSERT_EQ(tail[0], '/') << path << " | " << base << " -> " << result;
    tail.erase(0, 1);
  }
  EXPECT_TRUE(path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
      << path << " | " << base << " -> " << result;
}

TEST(StringFuzz, ArbitraryPathsGiveAClimbAndATailOfThePath) {
  ByteStrings bytes;
  for (int i = 0; i < random_strings; ++i) {
    // Paths may also contain backslashes and "./"; bases use only letters, dots and slashes, and
    // an empty base is skipped.
    const std::string path = bytes.from_alphabet("ab/./\\", 16);
    const std::string base = bytes.from_alphabet("ab/.", 16);
    const std::string stem = supress_filename_extension(path);
    // Removing the extension leaves a prefix of the path.
    EXPECT_EQ(path.compare(0, stem.size(), stem), 0) << path;
    if (!base.empty()) expect_relative_path_holds(path, base);
  }
}

}  // namespace
