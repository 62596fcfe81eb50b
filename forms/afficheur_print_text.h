// The text of one drawing in each printed format: rules, separators and cells. Every
// piece ends with its newline; heights are already in page units.
#pragma once

#include <string>

namespace print_text {

// Cell text as a string of either format: '(' and ')' left out, a backslash doubled
// so that it prints as itself.
std::string escaped_cell(const std::string& cell);

void postscript_line(std::string& page, int x, int y, int x1, int y1);
void postscript_cell(std::string& page, int x, int y, const std::string& cell);

// `indent` is 4 inside the document and 6 for the rules closed at its end.
void pdf_line(std::string& page, int x, int y, int x1, int y1, int indent);
void pdf_cell(std::string& page, int x, int y, const std::string& cell);

}  // namespace print_text
