// The paged viewer: a modal window that shows a document one page at a time and
// exports it as "tmp.pdf" or "tmp.txt" in the current directory.
//
// A document is an array of lines with a small markup:
//   "#C..." column line: digits then a space give the width of the next column (at
//           most 15 columns), a 'T' puts a vertical rule at the left edge of the
//           column being read; "#C 10T 25 8 T " gives widths 10, 25, 8 and rules on
//           columns 0 and 3 (the table's right edge);
//   "#P..." the same, and in print the row count starts again;
//   "#T..." separator line;
//   anything else is an ordinary line whose cells are separated by '#'.
// Pages hold 77 ordinary and separator lines; column lines are not counted.
#pragma once

#include "afficheur_markup.h"

#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class Fl_Browser;
class Fl_Input;
class Fl_Widget;
class Fl_Window;

// The screen form of a document, page by page, as browser lines.
class OFD_afficheur_filtre_affichage {
 public:
  OFD_afficheur_filtre_affichage(std::string* lines, int count);

  int typeligne(const std::string& line) const;
  // Index of the last page: one less than the number of pages.
  int nb_pages() const;
  // A column line is read into the widths and shows as an empty line. The widths
  // carry over from call to call: a page is laid out with the column line read last.
  std::string visu_ligne(const std::string& line);
  // The browser lines of page n joined by "\n"; empty when there is no page n.
  std::string visu_page(int n);

 private:
  std::string page_text;                        // the page being built
  int widths[afficheur_markup::kColumns] = {};  // all zero before the first column line
  char rules[afficheur_markup::kColumns] = {};  // read from column lines, not shown on screen
  int line_count;
  std::string* lines;
};

// The printed forms of a document: PDF and PostScript, one table row per line.
class OFD_afficheur_filtre_impression {
 public:
  OFD_afficheur_filtre_impression(std::string* lines, int count);

  int typeligne(const std::string& line) const;
  // Both write the whole document; a stream in a failed state receives nothing.
  void imprime_pdf(std::ostream& out);
  void imprime_postscript(std::ostream& out);

 private:
  enum class format { postscript, pdf };
  // Where the rules are being closed: the end of the document has its own PDF form.
  enum class closing { table, end };

  // The bytes of the file so far, for the cross-reference table.
  struct pdf_output {
    std::ostream& out;
    long written = 0;
    void line(const std::string& text);
  };

  void begin_postscript(std::ostream& out);
  void postscript(std::ostream& out, const std::string& line);
  void next_page_postscript(std::ostream& out, int page);
  void end_postscript(std::ostream& out);

  void begin_pdf(pdf_output& out);
  void pdf(const std::string& line);
  void next_page_pdf(pdf_output& out);
  void end_pdf(pdf_output& out);
  void write_pdf_page_object(pdf_output& out);
  void write_pdf_stream(pdf_output& out);

  // One line in print, the same logic for both formats; the text goes to `page`.
  void print_line(format f, const std::string& line, std::string& page);
  void print_cells(format f, const std::string& line, std::string& page);
  void close_rules(format f, closing where, std::string& page);
  void start_page();
  void reset_columns();
  int x_of(int column) const;

  std::string* lines;
  int line_count;
  int ps_top;                                   // text of row n stands at ps_top - 10n
  int pdf_top;                                  // text of row n stands at pdf_top - 10n
  int pdf_page = 0;                             // PDF page breaks written so far
  int left_margin;                              // x of the table's left edge
  int widths[afficheur_markup::kColumns] = {};  // zero until the export's first column line
  char rules[afficheur_markup::kColumns] = {};  // vertical rule at the left edge of column k
  int row = 1;                                  // current print row
  int table_row = 1;                            // row at which the current table began
  std::string page_content;                     // the PDF page's stream, whole before its /Length
  long object_offsets[6] = {};                  // objects 1 to 5 (index 0 unused)
  std::vector<long> page_offsets;               // page objects and their streams, in order
};

// The plain-text copy of a document.
class OFD_afficheur_filtre_texte {
 public:
  OFD_afficheur_filtre_texte(std::string* lines, int count);

  int typeligne(const std::string& line) const;
  void imprime(std::ostream& out);
  // Column and separator lines become 55 dashes; ordinary lines are written as they are.
  void imprime_ligne(std::ostream& out, const std::string& line);

 private:
  int line_count;
  std::string* lines;
};

// The viewer window, in French (english == 0) or in English.
class OFD_afficheur {
 public:
  OFD_afficheur(Fl_Window* parent, int english);

  // Show a document until the user cancels; `parent` is inactive meanwhile. An empty
  // document returns at once. A non-empty `pdf_viewer` is run on "tmp.pdf" after each
  // PDF export, then the file is removed.
  void activation(std::list<std::string>& lines, const std::string& title,
                  const std::string& pdf_viewer);
  void activation(std::string* lines, int count, const std::string& title,
                  const std::string& pdf_viewer);

  void visu_page();
  void page_numero(int n);
  void page_suivante();
  void page_precedente();

  // Exports write "tmp.pdf" or "tmp.txt" in the current directory, never through a
  // symbolic link of that name; a file that cannot be written gives an alert naming it
  // and the reason, instead of the success message or the viewer.
  void fichier_pdf();
  void fichier_texte();
  void imprime_tmp_pdf();
  // Converts "tmp.ps" (written beforehand) with ps2pdf, opens it with acroread and
  // removes both files.
  void imprime_tmp_ps();

  int english;
  int current_page = 0;
  std::unique_ptr<OFD_afficheur_filtre_affichage> display_filter;
  std::unique_ptr<OFD_afficheur_filtre_impression> print_filter;
  std::unique_ptr<OFD_afficheur_filtre_texte> text_filter;
  std::string pdf_viewer;
  std::unique_ptr<Fl_Window> window;
  Fl_Window* parent;
  Fl_Widget* title_label;
  Fl_Widget* page_label;
  Fl_Browser* browser;
  Fl_Widget* previous_button;
  Fl_Widget* next_button;
  Fl_Widget* cancel_button;
  Fl_Widget* pdf_button;
  Fl_Widget* text_button;
  Fl_Input* page_input;
  Fl_Widget* go_button;

 private:
  const char* text(const char* french, const char* english_text) const;
  // Writes an export file; false, after an alert that names the file and the reason,
  // when it could not be written.
  bool write_export(const char* name, const std::string& bytes);
  void report_export_failure(const char* name, int error);
  void set_parent_active(bool active);
  void run_until_cancelled(std::string* lines, int count, const std::string& title,
                           const std::string& viewer);
};
