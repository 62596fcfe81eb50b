/*
 * Builds the drawing text each printed format needs, a straight line or a text cell in PostScript
 * or PDF operators, appended to a page's string.
 */
#include "afficheur_print_text.h"

namespace print_text {

std::string escaped_cell(const std::string& cell) {
  std::string text;
  text.reserve(cell.size());
  for (char c : cell) {
    // Parentheses are dropped rather than escaped: a(b)\c becomes ab\\c.
    if (c == '(' || c == ')') continue;
    if (c == '\\') text += '\\';
    text += c;
  }
  return text;
}

void postscript_line(std::string& page, int x, int y, int x1, int y1) {
  page += "newpath " + std::to_string(x) + " " + std::to_string(y) + " moveto " +
          std::to_string(x1) + " " + std::to_string(y1) + " lineto stroke \n";
}

void postscript_cell(std::string& page, int x, int y, const std::string& cell) {
  page += std::to_string(x) + " " + std::to_string(y) + " moveto (" + escaped_cell(cell) +
          ") show\n";
}

void pdf_line(std::string& page, int x, int y, int x1, int y1, int indent) {
  const std::string spaces(indent, ' ');
  // m moves to the start, l draws to the end and S strokes the path.
  page += spaces + std::to_string(x) + " " + std::to_string(y) + " m\n";
  page += spaces + std::to_string(x1) + " " + std::to_string(y1) + " l\n";
  page += "       S\n";
}

void pdf_cell(std::string& page, int x, int y, const std::string& cell) {
  // Each cell is its own text object, using font F1 at 7 points and placed by Td.
  page += "   BT\n     /F1 7 Tf\n     " + std::to_string(x) + " " + std::to_string(y) +
          " Td\n(" + escaped_cell(cell) + ") Tj\n   ET\n";
}

}  // namespace print_text
