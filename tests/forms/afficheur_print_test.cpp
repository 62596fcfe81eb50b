/*
 * Pins down the print writers both byte for byte and by rule: the PDF and PostScript of a small
 * table, where pages break, where table rules begin and end, and how each cell's text is cut and
 * escaped. read_xref parses the PDF cross-reference table that follows the last "xref" keyword.
 * expect_xref_points_at_objects and expect_exact_stream_lengths use that table and the /Length
 * values to check that every recorded offset and length matches the file's bytes. Both formats
 * place a cell at the same x and space rows 10 apart.
 */
#include "afficheur_documents.h"
#include "printed_text.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::count_of;
using afficheur_test::pdf_of;
using afficheur_test::postscript_of;

// A table of two columns with rules on the left edge and on the right edge, one row of
// cells (the 'x' after '#' is dropped in print) and a separator line.
const std::vector<std::string> kSmallTable = {"#C 10T 5 T ", "ab#xcd", "#T"};

// Everything before the cross-reference table, written out by hand.
const std::string kSmallTablePdfBody = R"(%PDF-1.4
1 0 obj
  << /Type /Catalog
     /Outlines 2 0 R
     /Pages 3 0 R
  >>
endobj

2 0 obj
  << /Type /Outlines
     /Count 0
  >>
endobj

3 0 obj
  << /Type /Pages
     /Kids [
10 0 R
         ]
     /Count 1
  >>
endobj

4 0 obj
   [/PDF /Text]
endobj

5 0 obj
  << /Type /Font
     /Subtype /Type1
     /Name /F1
     /BaseFont /Times-Roman
     /Encoding /WinAnsiEncoding
  >>
endobj

10 0 obj
  << /Type /Page
     /Parent 3 0 R
     /MediaBox [0 0 612 792]
     /Contents 11 0 R
     /Resources << /ProcSet 4 0 R
                   /Font << /F1 5 0 R >>
                >>
  >>
endobj

11 0 obj
  << /Length 213 >>
stream
   BT
     /F1 7 Tf
     45 770 Td
(ab) Tj
   ET
   BT
     /F1 7 Tf
     95 770 Td
(cd) Tj
   ET
    40 760 m
    115 760 l
       S
      40 760 m
      40 780 l
       S
      115 760 m
      115 780 l
       S
endstream
endobj

)";

// Rows sit 20 higher here than in the PDF, with text at 790 against 770. The #T separator is the
// line at y = 780, and the two rules rise from it to 800.
const std::string kSmallTablePostscript = R"(%!PS-Adobe-2.0
%%Creator: quillerk
%%Title: tmp.ps
%%Pages: 1
%%PageOrder: Ascend
%%BoundingBox: 0 0 612 792
%%DocumentPaperSizes: a4
%%EndComments
a4
/Times-Roman findfont
7 scalefont
setfont
45 790 moveto (ab) show
95 790 moveto (cd) show
newpath 40 780 moveto 115 780 lineto stroke 
newpath 40 780 moveto 40 800 lineto stroke 
newpath 115 780 moveto 115 800 lineto stroke 
showpage
)";

// The cross-reference table of a PDF: object number -> offset.
struct Xref {
  // The object number and byte offset of each in-use entry, in file order.
  std::vector<std::pair<int, long>> entries;
  // The raw 20-byte entry of object 0.
  std::string free_entry;
  // Each subsection header followed by '|'. For example, "0 6|10 2|" stands for objects 0 to 5 and
  // objects 10 to 11.
  std::string subsections;
  // The byte offset of the "xref" keyword, which the startxref line must repeat.
  long position = -1;
};

Xref read_xref(const std::string& pdf) {
  Xref xref;
  // rfind finds the newline before the last "xref", so adding 1 lands on the keyword. Skipping
  // "xref\n", 5 bytes, then reaches the first subsection header.
  xref.position = long(pdf.rfind("\nxref\n")) + 1;
  std::size_t at = std::size_t(xref.position) + 5;
  while (true) {
    const std::size_t eol = pdf.find('\n', at);
    const std::string header = pdf.substr(at, eol - at);
    // The empty line after the last entry ends the table; the trailer follows it.
    if (header.empty()) break;
    const int first = std::atoi(header.c_str());
    // The count follows the header's first space, so "10 2" gives first 10 and count 2.
    const int count = std::atoi(header.c_str() + header.find(' ') + 1);
    xref.subsections += header + "|";
    at = eol + 1;
    // Every entry is exactly 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space,
    // the type letter, and a two-character end of line.
    for (int i = 0; i < count; ++i, at += 20) {
      const std::string entry = pdf.substr(at, 20);
      if (first + i == 0) xref.free_entry = entry;
      else xref.entries.push_back({first + i, std::atol(entry.c_str())});
      EXPECT_EQ(entry.substr(10), first + i == 0 ? " 65535 f \n" : " 00000 n \n");
    }
  }
  return xref;
}

void expect_xref_points_at_objects(const std::string& pdf, const std::vector<int>& objects) {
  const Xref xref = read_xref(pdf);
  EXPECT_EQ(xref.free_entry, "0000000000 65535 f \n");
  ASSERT_EQ(xref.entries.size(), objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(xref.entries[i].first, objects[i]);
    // Each recorded offset must land on the first byte of the line "N 0 obj".
    const std::string first_line = std::to_string(objects[i]) + " 0 obj\n";
    EXPECT_EQ(pdf.substr(std::size_t(xref.entries[i].second), first_line.size()), first_line)
        << "object " << objects[i];
  }
  // The file must end with startxref, giving the xref position, and then %%EOF.
  const std::string tail = "startxref\n" + std::to_string(xref.position) + "\n%%EOF\n";
  ASSERT_GE(pdf.size(), tail.size());
  EXPECT_EQ(pdf.substr(pdf.size() - tail.size()), tail);
}

// Every stream's /Length equals the bytes between "stream\n" and "\nendstream".
void expect_exact_stream_lengths(const std::string& pdf) {
  int streams = 0;
  for (auto at = pdf.find("<< /Length "); at != std::string::npos;
       at = pdf.find("<< /Length ", at + 1)) {
    // 11 is the length of "<< /Length ", so the number starts right after it.
    const long length = std::atol(pdf.c_str() + at + 11);
    const std::size_t start = pdf.find("stream\n", at) + 7;
    const std::size_t end = pdf.find("endstream\n", start);
    // In an empty stream "endstream" follows "stream\n" at once. Otherwise the newline before
    // "endstream" is not part of the data, and /Length must leave it out.
    const long measured = end == start ? 0 : long(end - start) - 1;
    EXPECT_EQ(length, measured) << "stream " << streams;
    ++streams;
  }
  EXPECT_GT(streams, 0);
}

TEST(PdfWriter, OnePageDocumentIsWrittenByteForByte) {
  const std::string pdf = pdf_of(kSmallTable);
  ASSERT_EQ(pdf.substr(0, kSmallTablePdfBody.size()), kSmallTablePdfBody);
  // The xref starts right after the hand-written body, so its offset equals the body's size.
  const long xref_at = long(kSmallTablePdfBody.size());
  const std::string trailer_on = "\ntrailer\n  << /Size 12\n     /Root 1 0 R\n  >>\nstartxref\n" +
                                 std::to_string(xref_at) + "\n%%EOF\n";
  EXPECT_EQ(pdf.substr(pdf.size() - trailer_on.size()), trailer_on);
  // Objects 6 to 9 are never written, so the table has two subsections: objects 0 to 5, and the
  // page with its content stream, 10 and 11.
  EXPECT_EQ(read_xref(pdf).subsections, "0 6|10 2|");
  expect_xref_points_at_objects(pdf, {1, 2, 3, 4, 5, 10, 11});
  expect_exact_stream_lengths(pdf);
}

TEST(PdfWriter, SeventyEightCountedLinesMakeTwoPagesWithTheirObjectsKidsAndCount) {
  std::vector<std::string> lines = {"#C 20 "};
  for (int i = 0; i < 78; ++i) lines.push_back("line " + std::to_string(i));
  const std::string pdf = pdf_of(lines);
  EXPECT_NE(pdf.find("     /Kids [\n10 0 R\n         12 0 R\n         ]\n     /Count 2\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("12 0 obj\n  << /Type /Page\n     /Parent 3 0 R\n     /MediaBox [0 0 612 792]\n"
                     "     /Contents 13 0 R\n"),
            std::string::npos);
  // Each page adds a page object and a content stream. The pages are 10 and 12, their streams 11
  // and 13, so /Size is 14.
  EXPECT_NE(pdf.find("\ntrailer\n  << /Size 14\n"), std::string::npos);
  EXPECT_EQ(read_xref(pdf).subsections, "0 6|10 4|");
  expect_xref_points_at_objects(pdf, {1, 2, 3, 4, 5, 10, 11, 12, 13});
  expect_exact_stream_lengths(pdf);
  // The 78th line opens the second page at the first row.
  EXPECT_NE(pdf.find("stream\n   BT\n     /F1 7 Tf\n     45 770 Td\n(line 77) Tj\n"), std::string::npos);
  // Row 77, the last on page 1, sits at 770 − 76 × 10 = 10.
  EXPECT_NE(pdf.find("     45 10 Td\n(line 76) Tj\n"), std::string::npos);
}

TEST(PdfWriter, SeventySevenCountedLinesFillOnePageAndAColumnLineAfterThemOpensTheNext) {
  std::vector<std::string> lines(77, "x");
  // The column line in front is not counted, so the 77 rows still fit on one page.
  lines.insert(lines.begin(), "#C 3 ");
  EXPECT_NE(pdf_of(lines).find("     /Count 1\n"), std::string::npos);
  EXPECT_NE(postscript_of(lines).find("%%Pages: 1\n"), std::string::npos);
  // A column line read once 77 rows have filled the page opens a second page, even though the line
  // itself shows nothing.
  lines.push_back("#P 4 ");
  EXPECT_NE(pdf_of(lines).find("     /Count 2\n"), std::string::npos);
  EXPECT_NE(postscript_of(lines).find("%%Pages: 2\n"), std::string::npos);
}

TEST(PdfWriter, EmptyDocumentIsOnePageWithAnEmptyStream) {
  const std::string pdf = pdf_of({});
  // Even with no lines, a page and its content stream are written, with /Length 0.
  EXPECT_NE(pdf.find("11 0 obj\n  << /Length 0 >>\nstream\nendstream\nendobj\n"), std::string::npos);
  EXPECT_NE(pdf.find("     /Count 1\n"), std::string::npos);
  expect_xref_points_at_objects(pdf, {1, 2, 3, 4, 5, 10, 11});
}

TEST(PostscriptWriter, OnePageDocumentIsWrittenByteForByte) {
  EXPECT_EQ(postscript_of(kSmallTable), kSmallTablePostscript);
}

TEST(PostscriptWriter, SeventyEightCountedLinesBreakOnceAndShowTwoPages) {
  std::vector<std::string> lines(78, "x");
  lines.insert(lines.begin(), "#C 2 ");
  const std::string ps = postscript_of(lines);
  EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
  EXPECT_EQ(count_of(ps, "showpage\n"), 2);
  // Each break is followed by a "%%page : n n" comment; the first break is numbered 1.
  EXPECT_EQ(count_of(ps, "%%page : "), 1);
  EXPECT_NE(ps.find("showpage\n%%page : 1 1\na4\n/Times-Roman findfont\n7 scalefont\nsetfont\n"
                    "45 790 moveto (x) show\n"),
            std::string::npos);
}

TEST(PostscriptWriter, PageBreaksAreNumberedFromOne) {
  // 77 × 3 + 1 lines need four pages and so three breaks, numbered 1 to 3.
  std::vector<std::string> lines(77 * 3 + 1, "x");
  const std::string ps = postscript_of(lines);
  EXPECT_NE(ps.find("%%Pages: 4\n"), std::string::npos);
  EXPECT_NE(ps.find("%%page : 1 1\n"), std::string::npos);
  EXPECT_NE(ps.find("%%page : 3 3\n"), std::string::npos);
  EXPECT_EQ(count_of(ps, "showpage\n"), 4);
}

// The rules of '#C 10T 20T 5 T ' stand at x = 40, 90 and 215.
TEST(PrintRules, AreClosedAtTheNextColumnLineAtEachPageBreakAndAtTheEnd) {
  std::vector<std::string> lines = {"#C 10T 20T 5 T "};
  // Of the 80 rows, 77 fill page 1 and the next 3 go on page 2.
  for (int i = 0; i < 80; ++i) lines.push_back("a");
  lines.push_back("#C 10 ");  // closes the table on page 2 after 3 rows
  lines.push_back("b");
  const std::string ps = postscript_of(lines);
  for (int x : {40, 90, 215}) {
    const std::string at = " " + std::to_string(x) + " ";
    // page 1: rows 1 to 78; page 2 at its column line: rows 1 to 4.
    EXPECT_NE(ps.find("newpath" + at + "30 moveto" + at + "800 lineto stroke \n"), std::string::npos) << x;
    // Page 2's rules stop at its third row: 800 − 3 × 10 = 770.
    EXPECT_NE(ps.find("newpath" + at + "770 moveto" + at + "800 lineto stroke \n"), std::string::npos) << x;
    // Each rule is closed once on each page and never again at the end, so there are exactly two
    // per x.
    EXPECT_EQ(count_of(ps, "newpath" + at), 2) << x;
  }
  const std::string pdf = pdf_of(lines);
  for (int x : {40, 90, 215}) {
    const std::string xs = std::to_string(x);
    // The PDF writes these closings in the four-space form, 20 lower than in the PostScript: from
    // 10 to 780 and from 750 to 780.
    EXPECT_NE(pdf.find("    " + xs + " 10 m\n    " + xs + " 780 l\n       S\n"), std::string::npos) << x;
    EXPECT_NE(pdf.find("    " + xs + " 750 m\n    " + xs + " 780 l\n       S\n"), std::string::npos) << x;
  }
  // The table read last has no rules: nothing is closed at the end.
  EXPECT_EQ(count_of(pdf, "      40 "), 0);
}

TEST(PrintRules, AreClosedAtTheEndInTheSixSpaceFormAndNotByARowResetLine) {
  const std::vector<std::string> lines = {"#C 10T ", "a", "b", "#P 10T 4 T ", "c"};
  const std::string ps = postscript_of(lines);
  // "#P" draws nothing and starts the rows again; the end closes its rules from row 1
  // back to the row where the "#C" table began.
  EXPECT_EQ(count_of(ps, "newpath "), 2);
  // The rules at 40 and 110 come from "#P 10T 4 T " (40 + (10 + 4) × 5 = 110). They have zero
  // length, since both ends are the top of row 1.
  EXPECT_NE(ps.find("c) show\nnewpath 40 800 moveto 40 800 lineto stroke \n"
                    "newpath 110 800 moveto 110 800 lineto stroke \nshowpage\n"),
            std::string::npos);
  EXPECT_NE(pdf_of(lines).find("      40 780 m\n      40 780 l\n       S\n"
                               "      110 780 m\n      110 780 l\n       S\nendstream\n"),
            std::string::npos);
}

struct CellCase {
  const char* label;
  std::string line;
  std::vector<std::string> postscript_cells;  // "x text" for each cell written
};

// Under '#C 10 10 10 ': columns at x = 45, 95, 145.
const CellCase kCellCases[] = {
    {"parentheses left out", "f(x)", {"45 (fx)"}},
    {"parentheses count toward the width", "(((((abcdefg", {"45 (abcde)"}},
    {"cut to the column width", "abcdefghijklmn", {"45 (abcdefghij)"}},
    {"the character after '#' dropped", "ab# cd", {"45 (ab)", "95 (cd)"}},
    {"one-space cell skipped, empty cell written", "a#b #c", {"45 (a)", "145 ()"}},
    {"backslashes doubled", "a\\b#xc\\", {"45 (a\\\\b)", "95 (c\\\\)"}},
    {"line ending in '#'", "ab#", {"45 (ab)", "95 ()"}},
    {"lone '#'", "#", {"45 ()", "95 ()"}},
    {"bytes above 127 as they are", "\xE9t\xE9", {"45 (\xE9t\xE9)"}},
};

TEST(PrintCells, FollowThePrintRulesInBothFormats) {
  for (const CellCase& c : kCellCases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::string> lines = {"#C 10 10 10 ", c.line};
    const std::string ps = postscript_of(lines);
    const std::string pdf = pdf_of(lines);
    // Both formats write the same cells: one ") show" per cell in the PostScript and one ") Tj"
    // per cell in the PDF.
    EXPECT_EQ(count_of(ps, ") show\n"), int(c.postscript_cells.size())) << ps;
    EXPECT_EQ(count_of(pdf, ") Tj\n"), int(c.postscript_cells.size()));
    for (const std::string& cell : c.postscript_cells) {
      const std::string x = cell.substr(0, cell.find(' '));
      const std::string text = cell.substr(cell.find(' ') + 1);
      EXPECT_NE(ps.find("\n" + x + " 790 moveto " + text + " show\n"), std::string::npos) << cell;
      EXPECT_NE(pdf.find("     " + x + " 770 Td\n" + text + " Tj\n"), std::string::npos) << cell;
    }
  }
}

TEST(PrintCells, ScreenKeepsWhatPrintDrops) {
  std::vector<std::string> lines = {"#C 3 3 ", "ab# cd"};
  OFD_afficheur_filtre_affichage screen(lines.data(), 2);
  // On screen the character after '#' is kept. 'ab' is padded to 3, and ' cd' fills the second
  // column.
  EXPECT_EQ(screen.visu_page(0), "\n@f@S12 ab  cd\n");
}

TEST(PrintCells, NothingIsWrittenForCellsOrWidthsPastTheFifteenthColumn) {
  std::string definition = "#C";
  std::string cells;
  // 17 columns of width 2, each with a rule on its left, and cells 'a' to 'q' separated by "#-".
  for (int k = 0; k < 17; ++k) {
    definition += " 2T";
    cells += std::string(k ? "#-" : "") + char('a' + k);
  }
  const std::vector<std::string> lines = {definition + " T ", cells};
  const std::string ps = postscript_of(lines);
  // Only 'a' to 'o', the first fifteen cells, are written.
  EXPECT_EQ(count_of(ps, ") show\n"), 15);
  EXPECT_NE(ps.find("(o) show\n"), std::string::npos);
  EXPECT_EQ(ps.find("(p) show\n"), std::string::npos);
  // Fifteen rules, the last at the left edge of column 14.
  EXPECT_EQ(count_of(ps, "newpath "), 15);
  // Column 14's left edge is 40 + 14 × 2 × 5 = 180; a column 15 would start at 190.
  EXPECT_NE(ps.find("newpath 180 "), std::string::npos);
  EXPECT_EQ(ps.find("newpath 190 "), std::string::npos);
}

TEST(PrintColumns, StartFromNoColumnsInEveryExport) {
  std::vector<std::string> lines = {"abc", "#C 2 "};
  OFD_afficheur_filtre_impression filter(lines.data(), 2);
  // The same filter exports twice. 'abc' comes before any column line, so each export must write
  // it as one empty cell at 45. An export that kept the widths from "#C 2 " would write 'ab'
  // instead.
  for (int run = 0; run < 2; ++run) {
    std::ostringstream out;
    filter.imprime_postscript(out);
    EXPECT_NE(out.str().find("45 790 moveto () show\n"), std::string::npos) << "export " << run;
  }
}

TEST(TextExport, ColumnAndSeparatorLinesBecomeDashes) {
  std::vector<std::string> lines = {"#C 10 ", "a#b", "#T", "#P", "", "#"};
  OFD_afficheur_filtre_texte filter(lines.data(), int(lines.size()));
  std::ostringstream out;
  filter.imprime(out);
  // Column lines, separators and row-reset lines each become 55 dashes. An empty line and a lone
  // '#' are copied as they are.
  const std::string dashes(55, '-');
  EXPECT_EQ(out.str(), dashes + "\na#b\n" + dashes + "\n" + dashes + "\n\n#\n");
}

}  // namespace
