// Substrings by position, and searching.
#include <algorithm>

#include "Stringpp.h"
#include "Stringpp_bytes.h"

namespace {

// Lengths are compared in long long: a position may be any int, and an int
// length could not hold every string size.
long long length_of(const std::string& s) { return static_cast<long long>(s.size()); }

// Letters and digits, French accented letters included, continue a token.
bool continues_token(char c) {
  return stringpp_detail::is_ascii_letter_or_digit(c) || stringpp_detail::accent_capital(c) != 0;
}

}  // namespace

// Negative positions lie before the string: the range is cut at its start as it
// is cut at its end, so my_at(s, -2, 3) is my_at(s, 0, 3) and my_after(s, -1) is s.
std::string my_at(const std::string& s, int from, int to) {
  const long long start = std::max(from, 0);
  const long long end = std::min<long long>(to, length_of(s));
  if (start >= end) return "";
  return s.substr(start, end - start);
}

std::string my_after(const std::string& s, int from) {
  const long long start = std::max(from, 0);
  return start >= length_of(s) ? "" : s.substr(start);
}

std::string my_before(std::string s, int n) { return n <= 0 ? "" : s.substr(0, n); }

int find(std::string s, std::string needle) {
  const std::size_t at = s.find(needle);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int contains(std::string s, std::string needle) { return s.find(needle) != std::string::npos; }

int contains_token(std::string s, std::string token) {
  const std::size_t at = s.find(token);
  if (at == std::string::npos) return 0;
  const std::size_t end = at + token.size();
  return end == s.size() || !continues_token(s[end]);
}
