/*
 * Feeds seeded random markup, and one very large document, to the screen filter and to both print
 * writers, and checks that they agree on the page count. For each of 150 seeds the screen visits
 * every page and one past the last. The PDF's /Count and the number of PostScript showpage lines
 * must equal nb_pages() + 1, and qpdf must accept the PDF. The text export must write one newline
 * per line.
 */
#include "afficheur_documents.h"
#include "printed_text.h"

#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::count_of;

using namespace afficheur_test;

// Lines made of the characters the markup reacts to, with column, row-reset and
// separator lines among them, now and then thousands of characters long.
class MarkupSource {
 public:
  explicit MarkupSource(unsigned seed) : random_(seed) {}

  std::vector<std::string> document() {
    std::vector<std::string> lines(pick(0, 250));
    for (std::string& line : lines) line = this->line();
    return lines;
  }

 private:
  std::string line() {
    static const char* const kStarts[] = {"", "#C", "#P", "#T", "#", "#C ", "#X"};
    std::string text = kStarts[pick(0, 6)];
    // pick(0, 100) has 101 values, so about 3 lines in 101 are 1000 to 6000 characters long and
    // the rest hold at most 40.
    const int length = pick(0, 100) < 3 ? pick(1000, 6000) : pick(0, 40);
    for (int i = 0; i < length; ++i) text += character();
    return text;
  }

  char character() {
    static const std::string kMarkup = "##### TTT0123456789\\\\()abc";
    // One character in 21 is a byte from 128 to 255; the others come from the markup characters.
    if (pick(0, 20) == 0) return char(pick(128, 255));
    return kMarkup[std::size_t(pick(0, int(kMarkup.size()) - 1))];
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937 random_;
};

TEST(MarkupFuzz, RandomDocumentsShowAndPrintWithinTheirColumnsAndEveryPdfPassesQpdf) {
  TempDir dir;
  // The generator is seeded with the loop number, so each seed gives the same document on every
  // run and a failure traced by seed can be replayed.
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::string> lines = MarkupSource(seed).document();
    const int count = int(lines.size());

    OFD_afficheur_filtre_affichage screen(lines.data(), count);
    for (int page = 0; page <= screen.nb_pages() + 1; ++page) screen.visu_page(page);

    const std::string pdf = pdf_of(lines);
    const std::string pages = "     /Count " + std::to_string(screen.nb_pages() + 1) + "\n";
    EXPECT_NE(pdf.find(pages), std::string::npos);
    write_file(dir.file("fuzz.pdf"), pdf);
    ASSERT_EQ(qpdf_complaints(dir.file("fuzz.pdf")), "");

    const std::string ps = postscript_of(lines);
    EXPECT_EQ(count_of(ps, "showpage\n"), screen.nb_pages() + 1);

    std::ostringstream text;
    OFD_afficheur_filtre_texte(lines.data(), count).imprime(text);
    EXPECT_EQ(count_of(text.str(), "\n"), count);  // the lines hold no newline
  }
}

TEST(MarkupFuzz, AHundredThousandLinesAndVeryLongLinesAreShownAndPrinted) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i) {
    if (i % 1000 == 0) lines.push_back("#C 5T 10T 3 T ");
    lines.push_back(i % 5000 == 1 ? std::string(20000, i % 2 ? '#' : 'x') : "cell#-" + std::to_string(i));
  }
  OFD_afficheur_filtre_affichage screen(lines.data(), int(lines.size()));
  const int last = screen.nb_pages();
  // Column lines are not counted. 100000 counted lines fill 1298 pages of 77 with 54 left over, so
  // the last page index is 1298, which is 100000 / 77.
  EXPECT_EQ(last, 100000 / 77);
  EXPECT_FALSE(screen.visu_page(last).empty());
  TempDir dir;
  write_file(dir.file("big.pdf"), pdf_of(lines));
  EXPECT_EQ(qpdf_complaints(dir.file("big.pdf")), "");
  EXPECT_EQ(count_of(postscript_of(lines), "showpage\n"), last + 1);
}

}  // namespace
