/*
 * Classifies lines by their first two characters, reads column lines into fixed arrays of widths
 * and rule flags, and applies the paging rule. page_walk keeps the count of lines on the current
 * page, so page_count and every exporter that walks the lines with it break pages at the same
 * lines.
 */
#include "afficheur_markup.h"

namespace afficheur_markup {

int line_kind(const std::string& line) {
  if (line.size() < 2 || line[0] != '#') return ordinary;
  switch (line[1]) {
    case 'C': return column_line;
    case 'P': return row_reset_column_line;
    case 'T': return separator_line;
    default: return ordinary;
  }
}

bool is_column_definition(int kind) { return kind == column_line || kind == row_reset_column_line; }

bool is_counted(const std::string& line) { return !is_column_definition(line_kind(line)); }

void read_columns(const std::string& line, int (&widths)[kColumns], char (&rules)[kColumns]) {
  for (int k = 0; k < kColumns; ++k) {
    widths[k] = 0;
    rules[k] = 0;
  }
  int column = 0;  // the column whose width is being read
  int number = 0;
  for (char c : line) {
    // Digits build a number that is stored only at the next space: in "#C 12 7" the 7 has no space
    // after it and is lost.
    if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
      if (number > kWidestColumn) number = kWidestColumn;
    } else if (c == 'T') {
      // A flag past the 15th column has no column to stand on: it is dropped.
      if (column < kColumns) rules[column] = 1;
    } else if (c == ' ') {
      // Widths past the 15th are dropped.
      if (number != 0 && column < kColumns) widths[column++] = number;
      number = 0;
    }
  }
}

int characters_before(const int (&widths)[kColumns], int k) {
  int sum = 0;
  for (int i = 0; i < k && i < kColumns; ++i) sum += widths[i];
  return sum;
}

bool page_walk::opens_page(const std::string& line) {
  // After 77 counted lines the next line opens a page whatever its kind, so a column line right
  // after the 77th counted line starts the next page.
  const bool opens = !first_ && counted_ >= kLinesPerPage;
  if (opens) counted_ = 0;
  first_ = false;
  if (is_counted(line)) ++counted_;
  return opens;
}

int page_count(const std::string* lines, int count) {
  page_walk walk;
  int pages = 1;
  for (int i = 0; i < count; ++i)
    if (walk.opens_page(lines[i])) ++pages;
  return pages;
}

}  // namespace afficheur_markup
