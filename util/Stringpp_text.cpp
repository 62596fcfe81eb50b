// Characters, C strings and case conversion.
#include <algorithm>
#include <cstring>

#include "Stringpp.h"
#include "Stringpp_bytes.h"

using stringpp_detail::accent_capital;
using stringpp_detail::byte;

namespace {

// Only the 26 ASCII letters change; every other byte, those from 128 up included, is returned
// unchanged.
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Upper case where `high_byte` gives the capital of a byte from 128 up, or 0 to
// leave that byte out.
template <typename HighByteRule>
std::string upper_case(const std::string& s, HighByteRule high_byte) {
  std::string result;
  result.reserve(s.size());
  for (char c : s) {
    // Bytes below 128 are upper-cased as ASCII; any other byte is kept only when the rule returns
    // a nonzero capital, so the result may be shorter than s.
    if (byte(c) < 128)
      result += ascii_upper(c);
    else if (const char capital = high_byte(c))
      result += capital;
  }
  return result;
}

}  // namespace

char* Stoa(const std::string& s) {
  // The caller owns the array and must release it with delete[]; an embedded zero byte in s ends
  // the C string early.
  char* copy = new char[s.size() + 1];
  std::memcpy(copy, s.data(), s.size());
  copy[s.size()] = '\0';
  return copy;
}

std::string ctoS(char c) { return std::string(1, c); }

int char_occurences(const std::string& s, char c) {
  return static_cast<int>(std::count(s.begin(), s.end(), c));
}

int est_lc(char c) { return stringpp_detail::is_word_char(c); }

int check_ISO_8859_1_alphabetical_letter(char c) {
  // A byte of 200 passes, while 215, 216, 247, 248 and 254 fall outside every range.
  const unsigned b = byte(c);
  return stringpp_detail::is_ascii_letter(c) || b == 181 || (b >= 192 && b <= 214) ||
         (b >= 217 && b <= 246) || (b >= 249 && b <= 253) || b == 255;
}

std::string upcase(std::string s) {
  // The rule returns 0 for every byte, so bytes from 128 up are dropped, whereas downcase keeps
  // them.
  return upper_case(s, [](char) { return '\0'; });
}

std::string downcase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), ascii_lower);
  return s;
}

std::string upcase_accent(std::string s) { return upper_case(s, accent_capital); }
