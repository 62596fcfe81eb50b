/*
 * Writes printed documents to files and checks them with outside tools. qpdf must accept every
 * PDF, pdfinfo must count the expected pages, and pdftotext must find each listed cell. ps2pdf
 * must turn the PostScript into a PDF with the same page count. A last test writes all three
 * exports into a stream that never opened.
 */
#include "afficheur_documents.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace afficheur_test;

bool is_ascii(const std::string& text) {
  for (unsigned char c : text)
    if (c > 127) return false;
  return true;
}

struct PrintedDocument {
  const char* label;
  std::vector<std::string> lines;
  std::vector<std::string> cells;  // texts pdftotext must find
  int pages;
};

std::vector<std::string> long_table() {
  // A header row and a separator, then 200 rows with a row-reset column line before every 50th.
  // The 202 counted lines need pages of 77, 77 and 48.
  std::vector<std::string> lines = {"#C 10T 20T 8 T ", "name#-value#-note", "#T"};
  for (int i = 0; i < 200; ++i) {
    if (i % 50 == 0) lines.push_back("#P 12T 12 T ");
    // The middle cell holds i × 7, so row 199 holds 1393.
    lines.push_back("item" + std::to_string(i) + "#-" + std::to_string(i * 7) + "#-n");
  }
  return lines;
}

const PrintedDocument kDocuments[] = {
    {"small table", {"#C 10T 5 T ", "ab#xcd", "#T"}, {"ab", "cd"}, 1},
    {"backslashes and parentheses",
     {"#C 12 12 12 ", "a\\b#-f(x)#-end\\", "\\\\#-(", "\\"},
     {"a\\b", "fx", "end\\", "\\\\"},
     1},
    {"accented bytes", {"#C 10 ", "caf\xE9"}, {"caf\xC3\xA9"}, 1},
    {"empty document", {}, {}, 1},
    {"only column lines", {"#C 3 ", "#P 4T "}, {}, 1},
    {"several pages with tables", long_table(), {"name", "value", "item0", "item199", "1393"}, 3},
};

TEST(PrintedFiles, EveryPdfPassesQpdfAndShowsEachCellToPdftotext) {
  TempDir dir;
  for (const PrintedDocument& d : kDocuments) {
    SCOPED_TRACE(d.label);
    const std::string path = dir.file("doc.pdf");
    write_file(path, pdf_of(d.lines));
    EXPECT_EQ(qpdf_complaints(path), "");
    EXPECT_EQ(pdf_pages(path), d.pages);
    const std::string text = pdf_text(path);
    // The raw byte written under /WinAnsiEncoding comes back from pdftotext in UTF-8, which is why
    // that cell is listed in its two-byte form.
    for (const std::string& cell : d.cells) EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
  }
}

TEST(PrintedFiles, PostscriptConvertsToAPdfOfTheSamePageCount) {
  TempDir dir;
  for (const PrintedDocument& d : kDocuments) {
    SCOPED_TRACE(d.label);
    write_file(dir.file("doc.ps"), postscript_of(d.lines));
    testsupport::ProcessResult r =
        testsupport::run_process({"/usr/bin/ps2pdf", dir.file("doc.ps"), dir.file("from_ps.pdf")}, 60);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pdf_pages(dir.file("from_ps.pdf")), d.pages);
    const std::string text = pdf_text(dir.file("from_ps.pdf"));
    for (const std::string& cell : d.cells) {
      // The PostScript font keeps its standard encoding, whose letters above 127 are
      // not those of ISO 8859-1: only the plain ASCII cells can be looked for.
      if (is_ascii(cell)) {
        EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
      }
    }
  }
}

// A directory where the file should be: it cannot be opened for writing, even by root.
TEST(PrintedFiles, AStreamThatCannotBeWrittenReceivesNothingAndNothingBreaks) {
  TempDir dir;
  const std::string blocked = dir.file("blocked");
  ASSERT_EQ(testsupport::run_process({"/bin/mkdir", blocked}).status, 0);
  std::vector<std::string> lines = long_table();
  OFD_afficheur_filtre_impression print(lines.data(), int(lines.size()));
  OFD_afficheur_filtre_texte text(lines.data(), int(lines.size()));
  std::fstream out(blocked, std::ios::out | std::ios::trunc);
  // A directory cannot be opened as a file, so the stream has already failed before any export.
  ASSERT_FALSE(out.is_open());
  print.imprime_pdf(out);
  print.imprime_postscript(out);
  text.imprime(out);
  // The three exports leave the stream in its failed state and do not stop the test.
  EXPECT_TRUE(out.fail());
}

}  // namespace
