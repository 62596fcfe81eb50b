/*
 * Checks what the screen filter makes of single lines and how it splits a document into pages.
 * Each shown line starts with the "@f@S12 " codes, followed by the cells; every cell but the last
 * is padded to its column width, and the last is only cut. Column lines show as empty strings and
 * separators as 122 dashes. Widths stay in the filter between calls, so a line's result depends on
 * the column line read before it.
 */
#include "afficheur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kDashes(122, '-');

struct ScreenCase {
  const char* label;
  const char* columns;  // the column line read before the line, or nullptr for none
  std::string line;
  std::string shown;
};

const ScreenCase kScreenCases[] = {
    {"cells padded, the last one only cut", "#C 3 2 5 ", "ab#cdef#gh", "@f@S12 ab cdgh"},
    {"number without its space not recorded", "#C 10 20", "a#b", "@f@S12 a         "},
    {"a width of 0 not recorded", "#C 10 0 20 ", "a#b", "@f@S12 a         b"},
    {"'T' before, inside and after the digits", "#C T1T0 2T ", "abcdefghijklmn#xy", "@f@S12 abcdefghijxy"},
    {"lone '#' pads column 0", "#C 3 ", "#", "@f@S12    "},
    {"'#X' is an ordinary line", "#C 2 4 ", "#Xyz", "@f@S12   Xyz"},
    {"separator whatever follows", "#C 3 ", "#T and more", kDashes},
    {"column line shows empty", nullptr, "#C 10 ", ""},
    {"row-reset column line shows empty", nullptr, "#P 10 ", ""},
    {"no column line read: nothing but the codes", nullptr, "abc#def", "@f@S12 "},
    {"bytes above 127 kept", "#C 4 ", "\xE9t\xE9", "@f@S12 \xE9t\xE9"},
    {"a huge width is read as 1000", "#C 99999999999999 ", "a#", "@f@S12 a" + std::string(999, ' ')},
};

TEST(ScreenLine, FollowsTheMarkup) {
  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.label);
    // A fresh filter for each case, so no widths carry over from the case before.
    OFD_afficheur_filtre_affichage filter(nullptr, 0);
    if (c.columns) filter.visu_ligne(c.columns);
    EXPECT_EQ(filter.visu_ligne(c.line), c.shown);
  }
}

TEST(ScreenLine, ShowsNothingPastTheFifteenthColumn) {
  OFD_afficheur_filtre_affichage filter(nullptr, 0);
  std::string definition = "#C";
  std::string cells;
  for (int k = 0; k < 20; ++k) {
    definition += " 1T";
    cells += std::string(k ? "#" : "") + char('a' + k);
  }
  filter.visu_ligne(definition + " T ");
  // Twenty columns of width 1 are defined, but only the first fifteen cells, 'a' to 'o', are
  // shown.
  EXPECT_EQ(filter.visu_ligne(cells), "@f@S12 abcdefghijklmno");
}

TEST(ScreenLine, KindsFollowTheFirstTwoCharacters) {
  OFD_afficheur_filtre_affichage filter(nullptr, 0);
  const std::pair<const char*, int> kinds[] = {{"#C", 1}, {"#P 3 ", 2}, {"#T", 3}, {"#", 0},
                                               {"", 0},   {"#c", 0},    {"C#", 0}, {"#X", 0}};
  for (const auto& [line, kind] : kinds) EXPECT_EQ(filter.typeligne(line), kind) << line;
}

std::vector<std::string> counted_lines(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back("l" + std::to_string(i));
  return lines;
}

TEST(ScreenPages, SeventySevenCountedLinesAreOnePageAndSeventyEightAreTwo) {
  std::vector<std::string> lines = counted_lines(77);
  // The inserted column line is not counted, so 77 counted lines remain. nb_pages, the index of
  // the last page, is therefore 0.
  lines.insert(lines.begin() + 10, "#C 5 ");
  OFD_afficheur_filtre_affichage one(lines.data(), int(lines.size()));
  EXPECT_EQ(one.nb_pages(), 0);
  // A separator counts as a line, so it becomes the 78th and opens page 1, which shows only
  // dashes.
  lines.push_back("#T");
  OFD_afficheur_filtre_affichage two(lines.data(), int(lines.size()));
  EXPECT_EQ(two.nb_pages(), 1);
  EXPECT_EQ(two.visu_page(1), kDashes + "\n");
  // Asking for a page past the last gives an empty string.
  EXPECT_EQ(two.visu_page(2), "");
  OFD_afficheur_filtre_affichage none(nullptr, 0);
  EXPECT_EQ(none.nb_pages(), 0);
  EXPECT_EQ(none.visu_page(0), "");
}

TEST(ScreenPages, ColumnLinesAfterTheSeventySeventhCountedLineOpenPageTwo) {
  std::vector<std::string> lines = {"#C 4 "};
  for (const std::string& line : counted_lines(77)) lines.push_back(line);
  lines.push_back("#C 2 ");
  lines.push_back("#P 3 ");
  lines.push_back("abcdef");
  OFD_afficheur_filtre_affichage filter(lines.data(), int(lines.size()));
  const std::string first = filter.visu_page(0);
  EXPECT_EQ(first.substr(0, 13), "\n@f@S12 l0\n@f");
  EXPECT_EQ(first.substr(first.size() - 11), "@f@S12 l76\n");
  // Both column lines fall on page 2 and show as empty lines. "abcdef" is cut to 3 by "#P 3 ", the
  // column line read last.
  EXPECT_EQ(filter.visu_page(1), "\n\n@f@S12 abc\n");
}

TEST(ScreenPages, APageWithoutItsOwnColumnLineUsesTheWidthsReadLast) {
  std::vector<std::string> lines = {"#C 2 "};
  for (const std::string& line : counted_lines(77)) lines.push_back(line);
  lines.push_back("abcdef");
  OFD_afficheur_filtre_affichage jumped(lines.data(), int(lines.size()));
  // Page 1 is asked for first, before page 0's "#C 2 " has been read, so no cell is shown. Once
  // page 0 has been read, width 2 applies.
  EXPECT_EQ(jumped.visu_page(1), "@f@S12 \n");  // no column line read yet
  jumped.visu_page(0);
  EXPECT_EQ(jumped.visu_page(1), "@f@S12 ab\n");
}

}  // namespace
