// Syntax tests: does a text have the shape of a number or of a variable name.
#include <algorithm>
#include <iostream>

#include "Stringpp.h"
#include "Stringpp_bytes.h"

using stringpp_detail::is_ascii_letter;
using stringpp_detail::is_ascii_letter_or_digit;
using stringpp_detail::is_digit;

namespace {

// An empty text passes, since std::all_of holds on an empty range, so checkhex("") and
// checkbin("") give 1, while checkuint adds its own test for emptiness.
template <typename Predicate>
bool all_of(const std::string& s, Predicate is_accepted) {
  return std::all_of(s.begin(), s.end(), is_accepted);
}

bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_name_inner_char(char c) { return is_ascii_letter_or_digit(c) || c == '_'; }

// The rule of both name tests, the first character's rule given.
template <typename FirstRule>
bool is_name(const std::string& s, FirstRule first_is_accepted) {
  // The last character must be a letter or digit, so an underscore may stand inside a name but
  // never at its end: "a_b" passes and "ab_" fails.
  if (s.empty() || !first_is_accepted(s.front()) || !is_ascii_letter_or_digit(s.back()))
    return false;
  return std::all_of(s.begin() + 1, s.end(), is_name_inner_char);
}

}  // namespace

int checkuint(const std::string& s) { return !s.empty() && all_of(s, is_digit); }

int checkint(const std::string& s) {
  // A minus sign is accepted only in front of at least one digit: "-12" passes, while "-", "+3"
  // and "1-2" fail.
  return checkuint(s) || (!s.empty() && s[0] == '-' && checkuint(s.substr(1)));
}

int checkhex(const std::string& s) { return all_of(s, is_hex_digit); }

int checkhexintel(const std::string& s) {
  // Only a lowercase suffix counts: "1Fh" passes and "1FH" fails.
  return !s.empty() && s.back() == 'h' && checkhex(s.substr(0, s.size() - 1));
}

int checkbin(const std::string& s) {
  return all_of(s, [](char c) { return c == '0' || c == '1'; });
}

int checkdouble(const std::string&) {
  std::cerr << "checkdouble() a ecrire\n";
  return 1;
}

int checkvarname(const std::string& s) { return is_name(s, is_ascii_letter); }

// A leading underscore is allowed, but "_" alone fails because its last character is not a letter
// or digit.
int checkvarname_with_pre_underscore(const std::string& s) {
  return is_name(s, [](char c) { return is_ascii_letter(c) || c == '_'; });
}

// Only the first character is tested: "3abc" gives 1 and "" gives 0.
int beginbynumber(const std::string& s) { return !s.empty() && is_digit(s[0]); }
