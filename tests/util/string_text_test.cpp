// Characters, case, trimming, substitution and substrings, each walked through a table.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Stringpp.h"

namespace {

// expected comes first, and out holds the value computed when the table is built.
struct TextCase {
  std::string expected;
  std::string out;
};

// The third input holds an embedded 0 and a high byte, so the copy is compared by length and not
// as a C string. unique_ptr<char[]> frees it with delete[], as the header requires.
TEST(StringChars, StoaCopiesEveryByteAndTerminatesTheCopy) {
  for (const std::string& in : {std::string(""), std::string("abc"), std::string("a\0b\xE9", 4)}) {
    const std::unique_ptr<char[]> copy(Stoa(in));
    EXPECT_EQ(std::string(copy.get(), in.size()), in);
    EXPECT_EQ(copy[in.size()], '\0');
  }
}

TEST(StringChars, SingleCharactersAndCounts) {
  EXPECT_EQ(ctoS('x'), "x");
  // A 0 character gives a one-byte string, not an empty one.
  EXPECT_EQ(ctoS('\0'), std::string(1, '\0'));
  EXPECT_EQ(char_occurences("a,b,,c", ','), 3);
  EXPECT_EQ(char_occurences("", 'a'), 0);
  EXPECT_EQ(char_occurences("\xE9t\xE9", '\xE9'), 2);
}

TEST(StringChars, WordCharactersStopAtTheNeighboursOfEachRange) {
  const std::string words = "azAZ09_@";
  // The length 12 is given because the last byte is 0. Each other entry borders a word range or is
  // a high byte.
  const std::string others = std::string("/:[`{ -.\xE9\x8C\xFF\0", 12);
  for (char c : words) EXPECT_EQ(est_lc(c), 1) << static_cast<int>(static_cast<unsigned char>(c));
  for (char c : others) EXPECT_EQ(est_lc(c), 0) << static_cast<int>(static_cast<unsigned char>(c));
}

TEST(StringChars, IsoLettersExcludeTheMultiplicationAndDivisionSignsAndTheirNeighbours) {
  const std::vector<std::pair<int, int>> cases = {
      {'A', 1}, {'Z', 1}, {'a', 1}, {'z', 1}, {'@', 0}, {'[', 0}, {'`', 0},
      {'{', 0}, {'0', 0}, {170, 0}, {180, 0}, {181, 1}, {182, 0}, {186, 0},
      {191, 0}, {192, 1}, {214, 1}, {215, 0}, {216, 0}, {217, 1}, {246, 1},
      {247, 0}, {248, 0}, {249, 1}, {253, 1}, {254, 0}, {255, 1}, {0, 0},
  };
  // Codes above 127 are cast to char, so on signed-char platforms they arrive negative and only
  // their byte value can match the listed codes.
  for (const auto& [code, expected] : cases)
    EXPECT_EQ(check_ISO_8859_1_alphabetical_letter(static_cast<char>(code)), expected) << code;
}

// upcase drops each byte from 128 up, so "\xE9t\xE9" leaves "T". upcase_accent maps 140 to 'I' but
// drops 238, 201 and 255, since the accent table holds only its few lower-case codes and 140.
TEST(StringCase, HighBytesAreDroppedByUpcaseAndKeptByDowncase) {
  const std::vector<TextCase> cases = {
      {"ABC XYZ 1!", upcase("abc XYZ 1!")},
      {"T", upcase("\xE9t\xE9")},
      {std::string("A\0B", 3), upcase(std::string("a\0b", 3))},
      {"", upcase("")},
      {"abc xyz 1!", downcase("ABC xyz 1!")},
      {"\xE9t\xC9", downcase("\xE9T\xC9")},
      {"[@`{", downcase("[@`{")},
      {"EEEAAOCI", upcase_accent("\xE9\xE8\xEA\xE0\xE2\xF4\xE7\x8C")},
      {"CAFE", upcase_accent("caf\xE9")},
      {"", upcase_accent("\xEE\xC9\xFF\x80")},
      {std::string("A\0", 2), upcase_accent(std::string("a\0", 2))},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST(StringEditing, TrimmingRemovesOnlySpaces) {
  // Tabs are not trimmed. clever_substitute_space trims first and then replaces each inner space,
  // so two inner spaces become two dashes.
  const std::vector<TextCase> cases = {
      {"a b", cancel_begin_end_spaces("  a b  ")},
      {"", cancel_begin_end_spaces("    ")},
      {"", cancel_begin_end_spaces("")},
      {"\ta\t", cancel_begin_end_spaces("\ta\t")},
      {"a", cancel_begin_end_spaces("a")},
      {"a_b", clever_substitute_space("  a b  ", '_')},
      {"a--b", clever_substitute_space(" a  b ", '-')},
      {"", clever_substitute_space("   ", '_')},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST(StringEditing, SubstitutionsDoNotRescanWhatTheyInserted) {
  // Scanning resumes after each replaced occurrence: "aaa" with "aa" matches at 0, resumes at 2
  // and keeps the last "a", giving "ba". Replacing "a" by "aa" ends because the inserted text is
  // never searched.
  const std::vector<TextCase> cases = {
      {"a\\_b\\_", substitute_char("a_b_", '_', "\\_")},
      {"ac", substitute_char("abc", 'b', "")},
      {"a/b/c", substitute_char("a.b.c", '.', '/')},
      {"ete", substitute_char("\xE9t\xE9", '\xE9', 'e')},
      {"ba", substitute_string("aaa", "aa", "b")},
      {"aXaX", substitute_string("abcabc", "bc", "X")},
      {"aaaaaa", substitute_string("aaa", "a", "aa")},
      {"abc", substitute_string("abc", "abcd", "X")},
      {"", substitute_string("", "a", "b")},
      {"a\\_b", latex_String_filter("a_b")},
      {"\\_\\_", latex_String_filter("__")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST(StringEditing, OnlyWholeWordsAreSubstitutedAsTokens) {
  // An occurrence right after the previous one counts as starting a word, so in "abab" the first
  // "ab", followed by 'a', is kept and the second is replaced. '_' and '@' are word characters;
  // 0xE9 is not.
  const std::vector<TextCase> cases = {
      {"a+X*b", substitute_token("a+ab*b", "ab", "X")},
      {"tab X", substitute_token("tab ab", "ab", "X")},
      {"abX", substitute_token("abab", "ab", "X")},
      {"ab_c X", substitute_token("ab_c ab", "ab", "X")},
      {"@ab", substitute_token("@ab", "ab", "X")},
      {"\xE9X", substitute_token("\xE9"
                                 "ab",
                                 "ab", "X")},
      {"ab ab ab ab", substitute_token("ab ab", "ab", "ab ab")},
      {"X", substitute_token("ab", "ab", "X")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST(StringEditing, AnEmptySearchStringLeavesTheTextUnchanged) {
  EXPECT_EQ(substitute_string("abc", "", "X"), "abc");
  EXPECT_EQ(substitute_token("a b", "", "X"), "a b");
  EXPECT_EQ(substitute_string("", "", "X"), "");
}

TEST(StringEditing, BdeleteCutsBothEnds) {
  const std::vector<TextCase> cases = {
      {"", bdelete("")},     {"", bdelete("a")},      {"", bdelete("ab")},
      {"x", bdelete("(x)")}, {"bc", bdelete("abcd")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST(StringSubstrings, PositionsOutsideTheStringAreCutAtBothEnds) {
  // Negative, reversed and extreme bounds, INT_MIN and INT_MAX included, are expected to be
  // clamped to the string without wrapping.
  const std::vector<TextCase> cases = {
      {"cd", my_at("abcdef", 2, 4)},
      {"bc", my_at("abc", 1, 10)},
      {"", my_at("abc", 3, 4)},
      {"", my_at("abc", 2, 2)},
      {"", my_at("abc", 2, 1)},
      {"", my_at("", 0, 1)},
      {"ab", my_at("abc", -2, 2)},
      {"", my_at("abc", -5, -1)},
      {"abc", my_at("abc", INT_MIN, INT_MAX)},
      {"", my_after("abc", 3)},
      {"bc", my_after("abc", 1)},
      {"abc", my_after("abc", -1)},
      {"", my_after("abc", INT_MAX)},
      {"abc", my_after("abc", INT_MIN)},
      {"abc", my_before("abc", 5)},
      {"ab", my_before("abc", 2)},
      {"", my_before("abc", 0)},
      {"", my_before("abc", -1)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST(StringSearch, FindAndContainsAgreeOnEveryNeedle) {
  struct Case {
    std::string s;
    std::string needle;
    int position;
  };
  // An empty needle is found at 0, even in an empty text.
  const std::vector<Case> cases = {
      {"abcabc", "ca", 2}, {"abc", "x", -1}, {"abc", "", 0},
      {"", "", 0},         {"", "a", -1},    {"a\xE9", "\xE9", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find(c.s, c.needle), c.position) << c.s << " / " << c.needle;
    EXPECT_EQ(contains(c.s, c.needle), c.position >= 0) << c.s << " / " << c.needle;
  }
}

TEST(StringSearch, ATokenFollowedByALetterOrAccentedLetterIsNotAToken) {
  struct Case {
    std::string s;
    std::string token;
    int expected;
  };
  // Only what follows the first occurrence is judged. "xabc " counts even though 'x' precedes it,
  // while "abcd abc" does not even though its second occurrence would. A following '_' or '@' is
  // allowed, 0xE9 or 0x8C disqualifies it, and 0xEE does not.
  const std::vector<Case> cases = {
      {"x=abc+1", "abc", 1}, {"abcd abc", "abc", 0}, {"abc", "abc", 1},     {"abc_d", "abc", 1},
      {"abc@", "abc", 1},    {"abc1", "abc", 0},     {"abc\xE9", "abc", 0}, {"abc\x8C", "abc", 0},
      {"abc\xEE", "abc", 1}, {"xabc ", "abc", 1},    {"abc", "x", 0},       {"", "", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(contains_token(c.s, c.token), c.expected) << c.s << " / " << c.token;
}

}  // namespace
