// Number readers, syntax tests and number writers, each walked through a table.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Stringpp.h"

namespace {

// One input and the integer a reader must return for it.
struct IntCase {
  std::string in;
  int expected;
};

// The expected text first, then what the writer produced.
struct TextCase {
  std::string expected;
  std::string out;
};

// Runs f and returns what it wrote on standard error.
template <typename F>
std::string stderr_of(F f) {
  // GoogleTest's capture takes stderr from the start of `f` until the end.
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

TEST(StringReaders, DecimalReadersTakeEveryCharacterAsADigitAndWrapAt32Bits) {
  // Each character adds its code minus '0' as a digit, and only a leading '-' is read as a sign.
  // For example, "12a" is 1·100 + 2·10 + 49 = 169, and "+5" is -5·10 + 5 = -45. Results wrap at 32
  // bits, so 2^32 reads 0 and 2^32 + 5 reads 5.
  const std::vector<IntCase> cases = {
      {"", 0},
      {"-", 0},
      {"123", 123},
      {"-42", -42},
      {"12a", 169},
      {"1-", 7},
      {"+5", -45},
      {" 5", -155},
      {"\xE9", 185},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MIN},
      {"-2147483648", INT_MIN},
      {"4294967296", 0},
      {"4294967301", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Stoi(c.in), c.expected) << '"' << c.in << '"';
    EXPECT_EQ(Stol(c.in), c.expected) << '"' << c.in << '"';
  }
}

// The same digit rule, but in 64 bits: 2^32 is kept, and one past LLONG_MAX wraps to LLONG_MIN.
TEST(StringReaders, StollReadsSixtyFourBitsWithoutTheThirtyTwoBitWrapAndNegativeDigits) {
  EXPECT_EQ(Stoll(""), 0);
  EXPECT_EQ(Stoll("-"), 0);
  EXPECT_EQ(Stoll("12a"), 169);
  EXPECT_EQ(Stoll(" 5"), -155);
  EXPECT_EQ(Stoll("+5"), -45);
  EXPECT_EQ(Stoll("1-"), 7);
  EXPECT_EQ(Stoll("4294967296"), 4294967296LL);
  EXPECT_EQ(Stoll("-9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(Stoll("9223372036854775807"), LLONG_MAX);
  EXPECT_EQ(Stoll("9223372036854775808"), LLONG_MIN);
}

TEST(StringReaders, StodReadsUpToTheFirstForeignCharacter) {
  struct Case {
    std::string in;
    char separator;
    double expected;
  };
  // Leading spaces and a leading minus are taken, and reading stops at the first character that is
  // not a digit or the separator. As the table shows, "1.2.3" reads 12.3 and "1,0,05" reads 10.05,
  // while "- 1" reads 0.
  const std::vector<Case> cases = {
      {" -12,5", ',', -12.5}, {"3.14", ',', 3.0}, {"1.2.3", '.', 12.3},  {"7,", ',', 7.0},
      {"0.25", '.', 0.25},    {"12", '.', 12.0},  {"", '.', 0.0},        {"   ", '.', 0.0},
      {"abc", '.', 0.0},      {"- 1", '.', 0.0},  {"12.5x7", '.', 12.5}, {"1,0,05", ',', 10.05},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Stod(c.in, c.separator), c.expected) << '"' << c.in << '"';
}

// A minus with no digits after it gives 0 with the sign bit set.
TEST(StringReaders, StodOfALoneMinusIsNegativeZero) {
  EXPECT_EQ(Stod("  -", '.'), 0.0);
  EXPECT_TRUE(std::signbit(Stod("  -", '.')));
}

// Hundreds of fraction digits still give the plain value. Only integer parts beyond the range of a
// double become infinite.
TEST(StringReaders, StodOfAnEndlessFractionIsItsValueNotNaNOrInfinity) {
  EXPECT_DOUBLE_EQ(Stod("1." + std::string(400, '0'), '.'), 1.0);
  EXPECT_NEAR(Stod("1.5" + std::string(400, '0'), '.'), 1.5, 1e-12);
  EXPECT_NEAR(Stod("0." + std::string(400, '3'), '.'), 1.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(Stod("12345678901234567890." + std::string(300, '0'), '.'),
                   12345678901234567890.0);
  EXPECT_DOUBLE_EQ(Stod("1" + std::string(305, '0') + ".5", '.'), 1e305);
  EXPECT_TRUE(std::isinf(Stod(std::string(400, '9'), '.')));
  EXPECT_TRUE(std::isinf(Stod("-" + std::string(400, '9') + ".5", '.')));
}

TEST(StringReaders, HexadecimalReadersShiftOverForeignCharacters) {
  // A character that is not a hexadecimal digit still shifts the value by one digit but adds
  // nothing. For example, "1g" is 1·16 = 16, and "0x1F" reads 31 because '0' and 'x' both add
  // nothing. Results wrap at 32 bits, so "FFFFFFFF" reads -1.
  const std::vector<IntCase> unsigned_cases = {
      {"", 0},    {"0x1F", 31},     {"ff", 255},      {"FF", 255},           {"g1", 1},
      {"1g", 16}, {"FFFFFFFF", -1}, {"100000000", 0}, {"7fffffff", INT_MAX}, {"\xC1", 0},
  };
  for (const auto& c : unsigned_cases) EXPECT_EQ(Stouhex(c.in), c.expected) << '"' << c.in << '"';

  // The top bit of the first digit is a sign bit: "F" is -1, "80" is -128, and "7F" is 127. A
  // ninth digit pushes the first one out, so "912345678" reads 0x12345678.
  const std::vector<IntCase> signed_cases = {
      {"", 0},
      {"F", -1},
      {"7F", 127},
      {"80", -128},
      {"FFFFFFFF", -1},
      {"8", -8},
      {"f", -1},
      {"G", -16},
      {"\xF0", 0},
      {"0F", 15},
      {"912345678", 0x12345678},
      {"80000000", INT_MIN},
  };
  for (const auto& c : signed_cases) EXPECT_EQ(Stoshex(c.in), c.expected) << '"' << c.in << '"';
}

TEST(StringReaders, BinaryReadersTakeTheFirstCharacterAsSignBit) {
  // Characters other than '0' and '1' add their code minus '0': "2" reads 2 and "a" reads 49.
  // Thirty-three ones wrap to -1.
  const std::vector<IntCase> unsigned_cases = {
      {"", 0}, {"101", 5}, {"2", 2}, {"a", 49}, {std::string(33, '1'), -1},
  };
  for (const auto& c : unsigned_cases) EXPECT_EQ(Stoubin(c.in), c.expected) << '"' << c.in << '"';

  // The first character is the sign bit, so "101" reads -3 and "0101" reads 5.
  const std::vector<IntCase> signed_cases = {
      {"", 0},
      {"0", 0},
      {"0101", 5},
      {"1", -1},
      {"10", -2},
      {"101", -3},
      {"x11", -1},
      {"1" + std::string(31, '0'), INT_MIN},
      {std::string(40, '1'), -1},
  };
  for (const auto& c : signed_cases) EXPECT_EQ(Stosbin(c.in), c.expected) << '"' << c.in << '"';
}

TEST(StringReaders, StohexFallsBackToDecimalAndSaysSoOnStderr) {
  struct Case {
    std::string in;
    std::string marker;
    int expected;
    std::string err;
  };
  // A value that ends with the marker is read as hexadecimal, and "0x" inside it adds nothing.
  // Without the marker, the value is read as decimal and a line is printed; an empty marker yields
  // 0 silently.
  const std::vector<Case> cases = {
      {"1Fh", "h", 31, ""},
      {"0x10h", "h", 16, ""},
      {"ffh", "", 0, ""},
      {"42", "h", 42, "Decimal Conversion 42\n"},
      {"-7", "h", -7, "Decimal Conversion -7\n"},
      {"", "h", 0, "Decimal Conversion 0\n"},
  };
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(stderr_of([&] { value = Stohex(c.in, c.marker); }), c.err) << c.in;
    EXPECT_EQ(value, c.expected) << c.in;
  }
}

TEST(StringReaders, StoloruhexReadsFromTheMarkerOnOrDecimalSilently) {
  struct Case {
    std::string marker;
    std::string in;
    int expected;
  };
  // Reading starts after the first occurrence of the marker, so "ab0x1F" reads 31. A marker at the
  // end leaves nothing to read, which gives 0. A value without the marker is read as decimal, with
  // nothing printed.
  const std::vector<Case> cases = {
      {"0x", "0x1F", 31}, {"0x", "31", 31},  {"0x", "ab0x1F", 31},
      {"h", "ffh", 0},    {"$", "$ff", 255},
  };
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(stderr_of([&] { value = Stoloruhex(c.marker, c.in); }), "") << c.in;
    EXPECT_EQ(value, c.expected) << c.in;
  }
}

TEST(StringSyntax, EachTestAcceptsExactlyItsShape) {
  struct Case {
    const char* test;
    int (*check)(const std::string&);
    std::string in;
    int expected;
  };
  // Empty text passes `checkhex` and `checkbin` but no other test. A name must start with a letter
  // and must not end with an underscore. The Intel form needs a final lowercase 'h', and "h" alone
  // passes.
  const std::vector<Case> cases = {
      {"checkuint", checkuint, "", 0},
      {"checkuint", checkuint, "0", 1},
      {"checkuint", checkuint, "123", 1},
      {"checkuint", checkuint, "12a", 0},
      {"checkuint", checkuint, "-1", 0},
      {"checkuint", checkuint, " 1", 0},
      {"checkuint", checkuint, "\xB2", 0},
      {"checkint", checkint, "", 0},
      {"checkint", checkint, "-", 0},
      {"checkint", checkint, "-12", 1},
      {"checkint", checkint, "12", 1},
      {"checkint", checkint, "--1", 0},
      {"checkint", checkint, "1-", 0},
      {"checkhex", checkhex, "", 1},
      {"checkhex", checkhex, "09afAF", 1},
      {"checkhex", checkhex, "g", 0},
      {"checkhex", checkhex, "0x1F", 0},
      {"checkhexintel", checkhexintel, "h", 1},
      {"checkhexintel", checkhexintel, "1Fh", 1},
      {"checkhexintel", checkhexintel, "", 0},
      {"checkhexintel", checkhexintel, "1FH", 0},
      {"checkhexintel", checkhexintel, "1F", 0},
      {"checkhexintel", checkhexintel, "hh", 0},
      {"checkhexintel", checkhexintel, "h1", 0},
      {"checkbin", checkbin, "", 1},
      {"checkbin", checkbin, "0101", 1},
      {"checkbin", checkbin, "012", 0},
      {"checkvarname", checkvarname, "", 0},
      {"checkvarname", checkvarname, "a", 1},
      {"checkvarname", checkvarname, "A1", 1},
      {"checkvarname", checkvarname, "a_1", 1},
      {"checkvarname", checkvarname, "_a", 0},
      {"checkvarname", checkvarname, "a_", 0},
      {"checkvarname", checkvarname, "1a", 0},
      {"checkvarname", checkvarname, "ab-c", 0},
      {"checkvarname", checkvarname, "a@b", 0},
      {"checkvarname", checkvarname, "\xE9t\xE9", 0},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_", 0},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_a", 1},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "__a1", 1},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "a", 1},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_a_", 0},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "1_", 0},
      {"beginbynumber", beginbynumber, "", 0},
      {"beginbynumber", beginbynumber, "1x", 1},
      {"beginbynumber", beginbynumber, "x1", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.check(c.in), c.expected) << c.test << "(\"" << c.in << "\")";
}

TEST(StringSyntax, CheckdoubleAcceptsEverythingAndSaysItIsUnwritten) {
  // Any text is accepted, and the same line is printed each time.
  for (const std::string in : {"", "1.5", "abc"}) {
    int accepted = 0;
    EXPECT_EQ(stderr_of([&] { accepted = checkdouble(in); }), "checkdouble() a ecrire\n");
    EXPECT_EQ(accepted, 1);
  }
}

TEST(StringWriters, IntegersAreWrittenWithEveryDigit) {
  // `unslongbyS` writes base 8 with the letters A to H as digits, so 8 is "BA" and 2^63 = 8^21 is
  // "B" followed by 21 "A".
  const std::vector<TextCase> cases = {
      {"0", unslong2S(0)},
      {"1234567890", unslong2S(1234567890UL)},
      {"18446744073709551615", unslong2S(ULONG_MAX)},
      {"0", long2S(0)},
      {"-5", long2S(-5)},
      {"9223372036854775807", long2S(LONG_MAX)},
      {"-9223372036854775808", long2S(LONG_MIN)},
      {"A", unslongbyS(0)},
      {"H", unslongbyS(7)},
      {"BA", unslongbyS(8)},
      {"BAA", unslongbyS(64)},
      {"HHH", unslongbyS(511)},
      {"BAAAAAAAAAAAAAAAAAAAAA", unslongbyS(1UL << 63)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST(StringWriters, BitPatternsKeepOnlyTheirLowestBits) {
  // Only the low 8, 4, 8, 16 or 32 bits are written, with leading zeros, so 0x100 gives "00000000"
  // and 0x1FF gives "11111111".
  const std::vector<TextCase> cases = {
      {"00000101", bin8toS(5)},
      {"10000000", bin8toS(128)},
      {"11111111", bin8toS(0x1FF)},
      {"11111111", bin8toS(-1)},
      {"00000000", bin8toS(0x100)},
      {"a", hex1toS(0x1A)},
      {"f", hex1toS(-1)},
      {"0", hex1toS(0)},
      {"ab", hex2toS(0x1AB)},
      {"05", hex2toS(5)},
      {"2345", hex4toS(0x12345)},
      {"ffff", hex4toS(-1)},
      {"ffffffff", hex8toS(-1)},
      {"00abcdef", hex8toS(0xABCDEF)},
      {"ffffffff", hex8toS(0x1FFFFFFFFL)},
      {"80000000", hex8toS(LONG_MIN + 0x80000000L)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST(StringWriters, DtoSRoundsAnExactHalfDownAndCarriesIntoTheUnits) {
  struct Case {
    double d;
    int decimals;
    std::string expected;
  };
  // An exact half rounds down, so 0.25 to one decimal is "0.2", while 2.7 to none is "3.". With
  // zero or negative decimals the point is still written. A carry reaches the units (1.9996 gives
  // "2.000"), and -0.0 loses its sign.
  const std::vector<Case> cases = {
      {3.14159, 2, "3.14"},
      {-0.5, 1, "-0.5"},
      {1.9996, 3, "2.000"},
      {7.0, 0, "7."},
      {0.25, 1, "0.2"},
      {0.001, 2, "0.00"},
      {0.07, 2, "0.07"},
      {2.7, 0, "3."},
      {2.5, -3, "2."},
      {-0.0, 2, "0.00"},
      {12.0, 3, "12.000"},
      {-123.456, 1, "-123.5"},
      {2147483647.5, 1, "2147483647.5"},
      {2147483647.9999, 2, "2147483648.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dtoS(c.d, c.decimals), c.expected) << c.d << ", " << c.decimals;
}

TEST(StringWriters, DtoSBeyondItsRangeStillWritesTheNumber) {
  struct Case {
    double d;
    int decimals;
    std::string expected;
  };
  // More than nine decimals gives nine, and values past 32 bits keep every digit. Infinities are
  // written "inf" and "-inf".
  const std::vector<Case> cases = {
      {0.5, 12, "0.500000000"},   {2147483648.0, 2, "2147483648.00"},
      {-3e9, 1, "-3000000000.0"}, {1e20, 0, "100000000000000000000."},
      {INFINITY, 2, "inf"},       {-INFINITY, 0, "-inf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dtoS(c.d, c.decimals), c.expected) << c.d << ", " << c.decimals;
  // Only "nan" being present is checked; no sign is required.
  EXPECT_NE(dtoS(NAN, 2).find("nan"), std::string::npos);
}

}  // namespace
