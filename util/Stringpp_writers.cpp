// Writing numbers as decimal, fixed-point, letter, binary and hexadecimal text.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Stringpp.h"

namespace {

// The digits of v in `base`, most significant first, each drawn from `digits`.
std::string positional(unsigned long v, unsigned base, const char* digits) {
  std::string text;
  do {
    text += digits[v % base];
    v /= base;
  } while (v != 0);
  std::reverse(text.begin(), text.end());
  return text;
}

// The lowest `count` hexadecimal digits of the bit pattern of v.
std::string hex_digits(std::uint32_t v, int count) {
  std::string text(count, '0');
  for (int i = count - 1; i >= 0; --i, v >>= 4) text[i] = "0123456789abcdef"[v & 0xF];
  return text;
}

// More than nine decimals would overflow the 32-bit rounding arithmetic the
// format is made for; a larger request is written with nine.
constexpr int most_decimals = 9;

// Magnitudes from 2^31 on (and NaN) have no 32-bit integer part; they are written
// by the C library in the same layout (the point always present), so the result
// stays a definite number text. Its rounding is the library's, to nearest.
std::string dtoS_beyond_int(double d, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%#.*f", decimals, d);
  std::string text(length + 1, '\0');
  std::snprintf(text.data(), text.size(), "%#.*f", decimals, d);
  text.pop_back();
  return text;
}

}  // namespace

std::string unslong2S(unsigned long v) { return positional(v, 10, "0123456789"); }

std::string long2S(long v) {
  // The magnitude is taken in unsigned arithmetic, where that of LONG_MIN exists.
  const unsigned long bits = static_cast<unsigned long>(v);
  return v < 0 ? "-" + unslong2S(0UL - bits) : unslong2S(bits);
}

std::string dtoS(double d, int decimals) {
  decimals = std::clamp(decimals, 0, most_decimals);
  const double magnitude = d < 0 ? -d : d;
  if (!(magnitude < 2147483648.0)) return dtoS_beyond_int(d, decimals);
  const std::string prefix = d < 0 ? "-" : "";
  long long units = static_cast<int>(magnitude);
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // The fraction is written as 1.xxx so that its leading zeros survive as digits.
  const double shifted = (magnitude - units + 1) * scale;
  long long fraction = static_cast<long long>(shifted);
  if (shifted - fraction > 0.5) ++fraction;
  if (fraction == 2 * scale) {
    ++units;
    fraction = scale;
  }
  return prefix + unslong2S(units) + "." + unslong2S(fraction).substr(1);
}

std::string unslongbyS(unsigned long v) { return positional(v, 8, "ABCDEFGH"); }

std::string bin8toS(int v) {
  std::string text(8, '0');
  for (int bit = 0; bit < 8; ++bit)
    if ((static_cast<unsigned>(v) >> bit) & 1U) text[7 - bit] = '1';
  return text;
}

std::string hex1toS(int v) { return hex_digits(static_cast<std::uint32_t>(v), 1); }
std::string hex2toS(int v) { return hex_digits(static_cast<std::uint32_t>(v), 2); }
std::string hex4toS(int v) { return hex_digits(static_cast<std::uint32_t>(v), 4); }
std::string hex8toS(long v) { return hex_digits(static_cast<std::uint32_t>(v), 8); }
