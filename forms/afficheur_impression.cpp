/*
 * Lays out one document line for print in PostScript or PDF, sharing the row counters, widths and
 * rule flags between both formats. print_line moves the row on for each counted line, reads column
 * lines and hands cells, separators and vertical rules to print_text; the format files call it
 * line by line and call close_rules at each page end. Heights fall by kRowHeight per row from
 * ps_top or pdf_top.
 */
#include "afficheur.h"
#include "afficheur_print_text.h"

#include <algorithm>

using namespace afficheur_markup;

namespace {

constexpr int kRowHeight = 10;      // units between two rows
constexpr int kCharacterWidth = 5;  // units of one character of a column width
constexpr int kCellIndent = 5;      // units from a column's left edge to its text

}  // namespace

OFD_afficheur_filtre_impression::OFD_afficheur_filtre_impression(std::string* lines, int count)
    : lines(lines), line_count(count), ps_top(800), pdf_top(780), left_margin(40) {}

int OFD_afficheur_filtre_impression::typeligne(const std::string& line) const {
  return line_kind(line);
}

int OFD_afficheur_filtre_impression::x_of(int column) const {
  // With widths 10 and 25 and the left margin of 40, column 2 starts at 40 + 5 × 35 = 215.
  return left_margin + kCharacterWidth * characters_before(widths, column);
}

void OFD_afficheur_filtre_impression::start_page() {
  row = 1;
  table_row = 1;
}

// Every export starts from no columns, whatever the previous export read last.
void OFD_afficheur_filtre_impression::reset_columns() {
  std::fill(std::begin(widths), std::end(widths), 0);
  std::fill(std::begin(rules), std::end(rules), 0);
}

void OFD_afficheur_filtre_impression::close_rules(format f, closing where, std::string& page) {
  for (int k = 0; k < kColumns; ++k) {
    if (!rules[k]) continue;
    const int x = x_of(k);
    if (f == format::postscript) {
      // Each rule runs from the top of the row its table began on down to the top of the current
      // row: with ps_top 800, table_row 1 and row 5 it goes from y 760 up to y 800.
      const int top = ps_top + kRowHeight;
      print_text::postscript_line(page, x, top - kRowHeight * row, x, top - kRowHeight * table_row);
    } else {
      const int top = pdf_top + kRowHeight;
      print_text::pdf_line(page, x, top - kRowHeight * row, x, top - kRowHeight * table_row,
                           where == closing::end ? 6 : 4);
    }
  }
}

void OFD_afficheur_filtre_impression::print_line(format f, const std::string& line,
                                                 std::string& page) {
  switch (typeligne(line)) {
    case row_reset_column_line:
      // Row 0 puts the next line at ps_top itself, one row above a page's first row; table_row
      // stays, so open rules are not closed here.
      row = 0;
      read_columns(line, widths, rules);
      return;
    case column_line:
      // The previous table's rules are drawn before its widths are replaced, since x_of reads
      // them.
      close_rules(f, closing::table, page);
      table_row = row;
      read_columns(line, widths, rules);
      return;
    case separator_line: {
      // x_of(kColumns) is the sum of all widths, so the separator spans the whole table.
      const int right = x_of(kColumns);
      if (f == format::postscript) {
        const int y = ps_top - kRowHeight * row;
        print_text::postscript_line(page, left_margin, y, right, y);
      } else {
        const int y = pdf_top - kRowHeight * row;
        print_text::pdf_line(page, left_margin, y, right, y, 4);
      }
      ++row;
      return;
    }
    default:
      print_cells(f, line, page);
      ++row;
  }
}

// Cells are cut as on screen, but the character after each '#' is dropped and a cell
// of one space is left out.
void OFD_afficheur_filtre_impression::print_cells(format f, const std::string& line,
                                                  std::string& page) {
  int column = 0;
  auto write_cell = [&](std::size_t start, std::size_t length) {
    if (column >= kColumns) return;  // no column to stand in
    const std::string cell = line.substr(start, std::min(length, std::size_t(widths[column])));
    if (cell == " ") return;
    const int x = x_of(column) + kCellIndent;
    if (f == format::postscript)
      print_text::postscript_cell(page, x, ps_top - kRowHeight * row, cell);
    else
      print_text::pdf_cell(page, x, pdf_top - kRowHeight * row, cell);
  };
  std::size_t start = 0;
  for (std::size_t hash = line.find('#'); hash != std::string::npos;
       hash = line.find('#', start)) {
    write_cell(start, hash - start);
    ++column;
    // Skipping two places drops the character after '#': "ab# cd" prints "ab" and "cd", and in
    // "a##b" the second '#' is the dropped character, giving "a" and "b".
    start = std::min(hash + 2, line.size());
  }
  write_cell(start, std::string::npos);
}
