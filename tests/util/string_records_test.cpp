// Cutting texts into records and tokens, alone and walked through with the rest
// fed back as the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stringpp.h"

namespace {

struct RecordCase {
  std::string s;
  std::string record;
  std::string rest;
};

// Each rest starts as "stale", so an expected empty rest shows it is overwritten even when no
// separator occurs. A separator at either end gives an empty record or an empty rest.
TEST(StringRecords, NextAndLastRecordSplitAtTheFirstOrLastSeparator) {
  const std::vector<RecordCase> next_cases = {
      {"a,b,c", "a", "b,c"}, {"abc", "abc", ""}, {"", "", ""}, {",a", "", "a"}, {"a,", "a", ""},
  };
  for (const auto& c : next_cases) {
    std::string rest = "stale";
    EXPECT_EQ(next_record(c.s, ',', rest), c.record) << c.s;
    EXPECT_EQ(rest, c.rest) << c.s;
  }
  const std::vector<RecordCase> last_cases = {
      {"a/b/c", "a/b", "c"}, {"abc", "abc", ""}, {"", "", ""}, {"/a", "", "a"}, {"a/", "a", ""},
  };
  for (const auto& c : last_cases) {
    std::string rest = "stale";
    EXPECT_EQ(last_record(c.s, '/', rest), c.record) << c.s;
    EXPECT_EQ(rest, c.rest) << c.s;
  }
}

// Passing the text as its own rest walks it field by field, and "a,,b,c" yields an empty field
// between the commas. The loop stops on an empty text, so a trailing separator would add no final
// empty field.
TEST(StringRecords, TheRestMayBeTheTextItself) {
  std::string text = "a,,b,c";
  std::vector<std::string> fields;
  while (!text.empty()) fields.push_back(next_record(text, ',', text));
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "", "b", "c"}));

  std::string path = "x/y/z";
  EXPECT_EQ(last_record(path, '/', path), "x/y");
  EXPECT_EQ(path, "z");

  char seps[] = ";,";
  char found = 0;
  std::string line = "a;b";
  EXPECT_EQ(next_record(line, seps, line, found), "a");
  EXPECT_EQ(line, "b");
  EXPECT_EQ(next_record(line, seps, line, found), "b");
  EXPECT_EQ(line, "");
}

// The separator met first in the text wins, not the first one in the set: "a,b;c" reports ','.
// found is preset to 'z' so the ' ' for no separator is seen to be written.
TEST(StringRecords, TheFirstSeparatorOfTheSetEndsTheRecordAndIsReported) {
  struct Case {
    std::string s;
    std::string record;
    std::string rest;
    char found;
  };
  const std::vector<Case> cases = {
      {"a;b,c", "a", "b,c", ';'}, {"a,b;c", "a", "b;c", ','}, {"abc", "abc", "", ' '},
      {"", "", "", ' '},          {";", "", "", ';'},
  };
  char seps[] = ";,";
  for (const auto& c : cases) {
    std::string rest = "stale";
    char found = 'z';
    EXPECT_EQ(next_record(c.s, seps, rest, found), c.record) << c.s;
    EXPECT_EQ(rest, c.rest) << c.s;
    EXPECT_EQ(found, c.found) << c.s;
  }
}

// A null set is expected to behave like an empty one, and the whole text becomes the record.
TEST(StringRecords, AnEmptyOrMissingSeparatorSetHoldsNoSeparator) {
  char empty[] = "";
  for (char* seps : {empty, static_cast<char*>(nullptr)}) {
    std::string rest = "stale";
    char found = 'z';
    EXPECT_EQ(next_record("a;b c", seps, rest, found), "a;b c");
    EXPECT_EQ(rest, "");
    EXPECT_EQ(found, ' ');
  }
}

TEST(StringTokens, SuccessiveTokensKeepTheCharacterThatEndedThem) {
  struct Case {
    std::string s;
    char sep;
    std::vector<std::string> tokens;  // token and rest of each call, alternately
  };
  const std::vector<Case> cases = {
      {"  abc+d", ' ', {"abc", "+d", "+", "d", "d", ""}},
      {"   ", ' ', {" ", ""}},
      {"a,b", ',', {"a", ",b", "b", ""}},
      {"ab cd", ' ', {"ab", " cd", "cd", ""}},
      {"_x@y-z", ' ', {"_x@y", "-z", "-", "z", "z", ""}},
      {"\xE9t\xE9", ' ', {"\xE9", "t\xE9", "t", "\xE9", "\xE9", ""}},
      {",,", ',', {",", ""}},
      {"aab", 'a', {"b", ""}},
      {"ba", 'a', {"b", "a", "a", ""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> seen;
    std::string rest = c.s;
    // As the table expects, leading seps are skipped, a word or a single other byte is taken, and
    // the rest begins at the byte that ended it, so "  abc+d" gives "abc", then "+", then "d". The
    // size bound stops the loop if a rest never shrinks.
    do {
      seen.push_back(next_Stringtoken(rest, c.sep, &rest));
      seen.push_back(rest);
    } while (!rest.empty() && seen.size() < 2 * c.s.size() + 2);
    EXPECT_EQ(seen, c.tokens) << '"' << c.s << '"';
  }
}

TEST(StringTokens, AnEmptyTextGivesAnEmptyTokenAndRest) {
  std::string rest = "stale";
  EXPECT_EQ(next_Stringtoken("", ' ', &rest), "");
  EXPECT_EQ(rest, "");
  EXPECT_EQ(next_Stringtoken("ab c", ' ', nullptr), "ab");
}

}  // namespace
