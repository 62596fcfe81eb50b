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

// Replaces the occurrences of pattern from the left, going on after each one, by
// what `replacement(at, rest_start)` gives for the occurrence at `at`, the previous
// one having ended at `rest_start`.
template <typename Replacement>
std::string substitute_occurrences(const std::string& s, const std::string& pattern,
                                   Replacement replacement) {
  // An empty pattern occurs everywhere and would never let the scan advance: it is
  // taken as absent and the text comes back unchanged.
  if (pattern.empty()) return s;
  std::string result;
  std::size_t rest_start = 0;
  for (std::size_t at = s.find(pattern); at != std::string::npos;
       at = s.find(pattern, rest_start)) {
    result.append(s, rest_start, at - rest_start).append(replacement(at, rest_start));
    rest_start = at + pattern.size();
  }
  return result.append(s, rest_start, std::string::npos);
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
  return substitute_occurrences(
      s, from, [&](std::size_t, std::size_t) -> const std::string& { return to; });
}

std::string substitute_token(const std::string& s, const std::string& token,
                             const std::string& by) {
  return substitute_occurrences(
      s, token, [&](std::size_t at, std::size_t rest_start) -> const std::string& {
        return is_whole_word(s, rest_start, at, token.size()) ? by : token;
      });
}

std::string latex_String_filter(const std::string& s) { return substitute_char(s, '_', "\\_"); }

std::string bdelete(const std::string& s) { return s.size() <= 2 ? "" : s.substr(1, s.size() - 2); }
