// The viewer's document markup, shared by the screen form and the printed forms:
// the kind of a line, the column definitions and the paging rule.
#pragma once

#include <string>

namespace afficheur_markup {

constexpr int kColumns = 15;          // columns a column line can define
constexpr int kLinesPerPage = 77;     // counted lines on one page
// A width is a count of characters; anything wider than a page many times over is
// read as this, so that a stray long number cannot blow a line up to gigabytes.
constexpr int kWidestColumn = 1000;

enum kind { ordinary = 0, column_line = 1, row_reset_column_line = 2, separator_line = 3 };

int line_kind(const std::string& line);
bool is_column_definition(int kind);
// Ordinary and separator lines fill the page; column lines do not.
bool is_counted(const std::string& line);

// Clears the 15 widths and rule flags and reads the definition of a column line.
void read_columns(const std::string& line, int (&widths)[kColumns], char (&rules)[kColumns]);

// Left edge of column k, in characters from the table's left edge.
int characters_before(const int (&widths)[kColumns], int k);

// Applies the paging rule to the lines in order: opens_page(line) is true when that
// line, not the first of the document, begins a new page.
class page_walk {
 public:
  bool opens_page(const std::string& line);

 private:
  int counted_ = 0;     // counted lines since the current page began
  bool first_ = true;   // the first line always stands on the first page
};

// Number of pages of a document (1 for an empty one).
int page_count(const std::string* lines, int count);

}  // namespace afficheur_markup
