/*
 * Writes the document as a PostScript file: a header giving the page count, a font setup, then
 * each line's drawing as print_line produces it. At each page break the open rules are closed, the
 * page is shown and the font set again.
 */
#include "afficheur.h"

namespace {

void write_font_setup(std::ostream& out) {
  // Written at the start and after each page break, so every page draws with 7-point Times-Roman.
  out << "a4\n/Times-Roman findfont\n7 scalefont\nsetfont\n";
}

}  // namespace

void OFD_afficheur_filtre_impression::imprime_postscript(std::ostream& out) {
  begin_postscript(out);
  afficheur_markup::page_walk walk;
  int page = 0;
  for (int i = 0; i < line_count; ++i) {
    if (walk.opens_page(lines[i])) next_page_postscript(out, ++page);
    postscript(out, lines[i]);
  }
  end_postscript(out);
}

void OFD_afficheur_filtre_impression::begin_postscript(std::ostream& out) {
  start_page();
  reset_columns();
  out << "%!PS-Adobe-2.0\n%%Creator: quillerk\n%%Title: tmp.ps\n%%Pages: "
      << afficheur_markup::page_count(lines, line_count)
      << "\n%%PageOrder: Ascend\n%%BoundingBox: 0 0 612 792\n%%DocumentPaperSizes: a4\n"
         "%%EndComments\n";
  write_font_setup(out);
}

void OFD_afficheur_filtre_impression::postscript(std::ostream& out, const std::string& line) {
  std::string text;
  print_line(format::postscript, line, text);
  out << text;
}

void OFD_afficheur_filtre_impression::next_page_postscript(std::ostream& out, int page) {
  // close_rules writes into a string, so the rules are gathered here before going to the stream.
  std::string rules_text;
  close_rules(format::postscript, closing::table, rules_text);
  out << rules_text << "showpage\n%%page : " << page << " " << page << "\n";
  write_font_setup(out);
  start_page();
}

void OFD_afficheur_filtre_impression::end_postscript(std::ostream& out) {
  std::string rules_text;
  close_rules(format::postscript, closing::end, rules_text);
  out << rules_text << "showpage\n";
}
