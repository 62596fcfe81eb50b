// Reading numbers. The 32-bit readers compute in uint32_t, where overflow wraps
// by definition, so no text however long is undefined behaviour; the wrapped
// pattern is then taken as an int.
#include <cstdint>
#include <iostream>

#include "Stringpp.h"
#include "Stringpp_bytes.h"

using stringpp_detail::byte;
using stringpp_detail::is_digit;

namespace {

int as_int(std::uint32_t pattern) { return static_cast<int>(pattern); }

// Value of a character taken as a decimal digit, with no check: 'a' counts 49 and
// ' ' counts -16, on whatever width the reader computes.
template <typename Unsigned>
Unsigned unchecked_digit(char c) {
  return static_cast<Unsigned>(static_cast<int>(byte(c)) - '0');
}

// The unchecked decimal rule on any unsigned width: the first character is either
// the sign or already a digit.
template <typename Unsigned>
Unsigned unchecked_decimal(const std::string& s) {
  if (s.empty()) return 0;
  const bool negative = s[0] == '-';
  Unsigned value = negative ? 0 : unchecked_digit<Unsigned>(s[0]);
  for (std::size_t i = 1; i < s.size(); ++i) value = value * 10 + unchecked_digit<Unsigned>(s[i]);
  return negative ? Unsigned{0} - value : value;
}

std::uint32_t hex_digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::uint32_t unsigned_hex(const std::string& s) {
  std::uint32_t value = 0;
  for (char c : s) value = value * 16 + hex_digit_value(c);
  return value;
}

std::uint32_t unsigned_bin(const std::string& s, std::size_t from) {
  std::uint32_t value = 0;
  for (std::size_t i = from; i < s.size(); ++i)
    value = value * 2 + unchecked_digit<std::uint32_t>(s[i]);
  return value;
}

// 16^n modulo 2^32: zero from eight digits on.
std::uint32_t power_of_16(std::size_t n) { return n >= 8 ? 0 : std::uint32_t{1} << (4 * n); }

// Beyond about 1e300 the divisor or the sum would overflow to infinity and a long
// fraction would read as inf / inf or as inf; a fraction digit that far down
// changes no double any more, so it is skipped instead.
constexpr double largest_useful_term = 1e300;

bool fraction_digit_is_negligible(double sum, double divisor) {
  const bool in_fraction = divisor > 0.0;
  return in_fraction && (divisor > largest_useful_term || sum > largest_useful_term);
}

}  // namespace

int Stoi(std::string s) { return as_int(unchecked_decimal<std::uint32_t>(s)); }

int Stol(std::string s) { return Stoi(s); }

long long Stoll(std::string s) {
  return static_cast<long long>(unchecked_decimal<std::uint64_t>(s));
}

double Stod(std::string s, char separator) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return 0.0;
  double sign = 1.0;
  if (s[i] == '-') {
    sign = -1.0;
    ++i;
  }
  double sum = 0.0;
  double divisor = 0.0;  // 0 until a separator has been read
  for (; i < s.size(); ++i) {
    if (s[i] == separator) {
      divisor = 1.0;
    } else if (is_digit(s[i])) {
      if (fraction_digit_is_negligible(sum, divisor)) continue;
      sum = sum * 10.0 + (s[i] - '0');
      divisor *= 10.0;
    } else {
      break;
    }
  }
  return divisor > 1.0 ? sign * sum / divisor : sign * sum;
}

int Stouhex(const std::string& s) { return as_int(unsigned_hex(s)); }

int Stoshex(const std::string& s) {
  const std::uint32_t value = unsigned_hex(s);
  const bool sign_digit = !s.empty() && byte(s[0]) > byte('7') && byte(s[0]) < 128;
  return as_int(sign_digit ? value - power_of_16(s.size()) : value);
}

int Stoubin(const std::string& s) { return as_int(unsigned_bin(s, 0)); }

int Stosbin(const std::string& s) {
  if (s.empty()) return 0;
  if (s[0] == '0') return as_int(unsigned_bin(s, 1));
  std::uint32_t inverted = 0;
  for (std::size_t i = 1; i < s.size(); ++i) inverted = inverted * 2 + (byte('1') - byte(s[i]));
  return as_int(std::uint32_t{0} - (inverted + 1));
}

int Stohex(const std::string& s, const std::string& marker) {
  const std::size_t p = s.find(marker);
  if (p != std::string::npos) return Stouhex(s.substr(0, p));
  const int value = Stol(s);
  std::cerr << "Decimal Conversion " << value << '\n';
  return value;
}

int Stoloruhex(const std::string& marker, const std::string& s) {
  const std::size_t p = s.find(marker);
  return p != std::string::npos ? Stouhex(s.substr(p)) : Stol(s);
}
