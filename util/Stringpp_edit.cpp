// Trimming, substitution and cutting.
#include "Stringpp.h"
#include "Stringpp_bytes.h"

using stringpp_detail::is_word_char;

namespace {

// The text before an occurrence is looked at only from `rest_start` on, the end of
// the previous occurrence, so an occurrence that directly follows another one
// counts as starting a word.
bool is_whole_word(const std::string& text, std::size_t rest_start, std::size_t at,
                   std::size_t length) {
  const std::size_t end = at + length;
  const bool free_before = at == rest_start || !is_word_char(text[at - 1]);
  const bool free_after = end == text.size() || !is_word_char(text[end]);
  return free_before && free_after;
}

}  // namespace

std::string cancel_begin_end_spaces(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string clever_substitute_space(const std::string& s, char c) {
  return substitute_char(cancel_begin_end_spaces(s), ' ', c);
}

std::string substitute_char(const std::string& s, char c, const std::string& by) {
  std::string result;
  for (char x : s) {
    if (x == c)
      result += by;
    else
      result += x;
  }
  return result;
}

std::string substitute_char(const std::string& s, char c, char by) {
  std::string result = s;
  for (char& x : result)
    if (x == c) x = by;
  return result;
}

std::string substitute_string(const std::string& s, const std::string& from,
                              const std::string& to) {
  // An empty pattern occurs everywhere and would never let the scan advance: both
  // substitutions treat it as absent and give the text back unchanged.
  if (from.empty()) return s;
  std::string result;
  std::size_t scanned = 0;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, scanned)) {
    result.append(s, scanned, at - scanned).append(to);
    scanned = at + from.size();
  }
  return result.append(s, scanned, std::string::npos);
}

std::string substitute_token(const std::string& s, const std::string& token,
                             const std::string& by) {
  if (token.empty()) return s;
  std::string result;
  std::size_t rest_start = 0;
  for (std::size_t at = s.find(token); at != std::string::npos; at = s.find(token, rest_start)) {
    const bool whole = is_whole_word(s, rest_start, at, token.size());
    result.append(s, rest_start, at - rest_start).append(whole ? by : token);
    rest_start = at + token.size();
  }
  return result.append(s, rest_start, std::string::npos);
}

std::string latex_String_filter(const std::string& s) { return substitute_char(s, '_', "\\_"); }

std::string bdelete(const std::string& s) { return s.size() <= 2 ? "" : s.substr(1, s.size() - 2); }
