// Byte classes shared by the string utilities. They never call <cctype>: its
// functions are undefined for negative char values and depend on the locale,
// while these rules are fixed ISO 8859-1 byte values.
#pragma once

#include <string>

namespace stringpp_detail {

// The byte value 0-255 of a char, whatever the signedness of char.
inline unsigned byte(char c) { return static_cast<unsigned char>(c); }

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_ascii_letter_or_digit(char c) { return is_ascii_letter(c) || is_digit(c); }

// The plain capital of the accented letters the utilities know, 0 for any other
// byte. The i circumflex is recognised as 140, where the DOS code page 437 puts it,
// not as ISO 8859-1's 238: the texts these functions were written for carried it so.
inline char accent_capital(char c) {
  switch (byte(c)) {
    case 232:
    case 233:
    case 234:
      return 'E';
    case 224:
    case 226:
      return 'A';
    case 244:
      return 'O';
    case 231:
      return 'C';
    case 140:
      return 'I';
    default:
      return 0;
  }
}

inline bool is_word_char(char c) { return is_ascii_letter_or_digit(c) || c == '_' || c == '@'; }

}  // namespace stringpp_detail
