/*
 * Writes the document as a PDF file: objects 1 to 5 hold the catalog, outlines, page tree,
 * procedure set and font, and each page is a page object followed by its content stream. Drawing
 * text gathers in page_content and is flushed as a stream at each page break and at the end, while
 * pdf_output counts bytes for the cross-reference table.
 */
#include "afficheur.h"

#include <cstdio>

namespace {

constexpr int kFirstPageObject = 10;  // page k is object 10 + 2k, its content 11 + 2k

std::string object_line(int number) { return std::to_string(number) + " 0 obj"; }

}  // namespace

void OFD_afficheur_filtre_impression::pdf_output::line(const std::string& text) {
  out << text << '\n';
  written += long(text.size()) + 1;
}

void OFD_afficheur_filtre_impression::imprime_pdf(std::ostream& out) {
  pdf_output file{out};
  begin_pdf(file);
  afficheur_markup::page_walk walk;
  for (int i = 0; i < line_count; ++i) {
    if (walk.opens_page(lines[i])) next_page_pdf(file);
    pdf(lines[i]);
  }
  end_pdf(file);
}

void OFD_afficheur_filtre_impression::begin_pdf(pdf_output& out) {
  // The count is taken before any page is written, since object 3 lists every page object up
  // front; it matches the breaks because both come from page_walk.
  const int pages = afficheur_markup::page_count(lines, line_count);
  // Resetting rows, columns, page number and buffers lets the same filter export again with
  // nothing left from an earlier run.
  start_page();
  reset_columns();
  pdf_page = 0;
  page_content.clear();
  page_offsets.clear();

  out.line("%PDF-1.4");
  object_offsets[1] = out.written;
  for (const char* text : {"1 0 obj", "  << /Type /Catalog", "     /Outlines 2 0 R",
                           "     /Pages 3 0 R", "  >>", "endobj", ""})
    out.line(text);
  object_offsets[2] = out.written;
  for (const char* text : {"2 0 obj", "  << /Type /Outlines", "     /Count 0", "  >>", "endobj", ""})
    out.line(text);
  object_offsets[3] = out.written;
  out.line("3 0 obj");
  out.line("  << /Type /Pages");
  out.line("     /Kids [");
  out.line(std::to_string(kFirstPageObject) + " 0 R");
  for (int k = 1; k < pages; ++k)
    out.line("         " + std::to_string(kFirstPageObject + 2 * k) + " 0 R");
  out.line("         ]");
  out.line("     /Count " + std::to_string(pages));
  for (const char* text : {"  >>", "endobj", ""}) out.line(text);
  object_offsets[4] = out.written;
  for (const char* text : {"4 0 obj", "   [/PDF /Text]", "endobj", ""}) out.line(text);
  object_offsets[5] = out.written;
  for (const char* text : {"5 0 obj", "  << /Type /Font", "     /Subtype /Type1", "     /Name /F1",
                           "     /BaseFont /Times-Roman", "     /Encoding /WinAnsiEncoding", "  >>",
                           "endobj", ""})
    out.line(text);
  write_pdf_page_object(out);
}

void OFD_afficheur_filtre_impression::pdf(const std::string& line) {
  print_line(format::pdf, line, page_content);
}

void OFD_afficheur_filtre_impression::next_page_pdf(pdf_output& out) {
  close_rules(format::pdf, closing::table, page_content);
  write_pdf_stream(out);
  // The number goes up between the stream and the next page object, so the stream keeps the old
  // page's number and the new page object gets 10 + 2 × the new one.
  ++pdf_page;
  write_pdf_page_object(out);
  // Widths and rules are kept, so an open table carries on from the top of the new page.
  start_page();
}

void OFD_afficheur_filtre_impression::end_pdf(pdf_output& out) {
  close_rules(format::pdf, closing::end, page_content);
  write_pdf_stream(out);

  const long xref = out.written;
  out.line("xref");
  out.line("0 6");
  // Each entry is 19 characters and a newline, the 20 bytes a cross-reference entry takes.
  out.line("0000000000 65535 f ");
  char entry[32];
  auto write_entry = [&](long offset) {
    std::snprintf(entry, sizeof entry, "%010ld 00000 n ", offset);
    out.line(entry);
  };
  for (int object = 1; object <= 5; ++object) write_entry(object_offsets[object]);
  // The second section starts at object 10 and lists page objects and streams in the order
  // written: with 2 pages, 4 entries for objects 10 to 13, and /Size becomes 14.
  out.line(std::to_string(kFirstPageObject) + " " + std::to_string(page_offsets.size()));
  for (long offset : page_offsets) write_entry(offset);
  out.line("");
  out.line("trailer");
  out.line("  << /Size " + std::to_string(kFirstPageObject + page_offsets.size()));
  out.line("     /Root 1 0 R");
  out.line("  >>");
  out.line("startxref");
  out.line(std::to_string(xref));
  out.line("%%EOF");
}

void OFD_afficheur_filtre_impression::write_pdf_page_object(pdf_output& out) {
  page_offsets.push_back(out.written);
  out.line(object_line(kFirstPageObject + 2 * pdf_page));
  out.line("  << /Type /Page");
  out.line("     /Parent 3 0 R");
  out.line("     /MediaBox [0 0 612 792]");
  out.line("     /Contents " + std::to_string(kFirstPageObject + 1 + 2 * pdf_page) + " 0 R");
  out.line("     /Resources << /ProcSet 4 0 R");
  out.line("                   /Font << /F1 5 0 R >>");
  out.line("                >>");
  out.line("  >>");
  out.line("endobj");
  out.line("");
}

// The stream's /Length leaves out the newline that ends its last line, which
// belongs to the "endstream" line.
void OFD_afficheur_filtre_impression::write_pdf_stream(pdf_output& out) {
  page_offsets.push_back(out.written);
  // Every drawing piece ends with a newline; a 60-byte content gets /Length 59.
  const std::size_t length = page_content.empty() ? 0 : page_content.size() - 1;
  out.line(object_line(kFirstPageObject + 1 + 2 * pdf_page));
  out.line("  << /Length " + std::to_string(length) + " >>");
  out.line("stream");
  out.out << page_content;
  // The content goes straight to the stream, so its bytes are added to the count by hand.
  out.written += long(page_content.size());
  page_content.clear();
  for (const char* text : {"endstream", "endobj", ""}) out.line(text);
}
