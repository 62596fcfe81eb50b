/*
 * Turns document lines into the browser lines shown on screen, one page at a time. visu_page finds
 * where page n begins by replaying the paging rule from the first line, then passes each line of
 * that page through visu_ligne, whose widths persist between calls and decide how later ordinary
 * lines are cut and padded.
 */
#include "afficheur.h"

#include <algorithm>

using namespace afficheur_markup;

OFD_afficheur_filtre_affichage::OFD_afficheur_filtre_affichage(std::string* lines, int count)
    : line_count(count), lines(lines) {}

int OFD_afficheur_filtre_affichage::typeligne(const std::string& line) const {
  return line_kind(line);
}

int OFD_afficheur_filtre_affichage::nb_pages() const {
  return line_count > 0 ? page_count(lines, line_count) - 1 : 0;
}

std::string OFD_afficheur_filtre_affichage::visu_ligne(const std::string& line) {
  const int kind = typeligne(line);
  if (is_column_definition(kind)) {
    read_columns(line, widths, rules);
    return "";
  }
  if (kind == separator_line) return std::string(122, '-');

  // The prefix holds FLTK browser format codes for a fixed-width font at size 12, so that padded
  // cells line up.
  std::string shown = "@f@S12 ";
  std::size_t start = 0;
  int column = 0;
  // Cells past the 15th column have no width: they show nothing.
  auto width_of = [&](int k) { return k < kColumns ? std::size_t(widths[k]) : 0; };
  for (std::size_t hash = line.find('#'); hash != std::string::npos;
       hash = line.find('#', start)) {
    const std::size_t width = width_of(column);
    const std::string cell = line.substr(start, std::min(hash - start, width));
    shown += cell;
    // Each cell but the last is padded to its column width: with widths 10 and 25, "ab#cd" shows
    // "ab", eight spaces, then "cd".
    shown.append(width - cell.size(), ' ');
    start = hash + 1;
    ++column;
  }
  shown += line.substr(start, width_of(column));
  return shown;
}

std::string OFD_afficheur_filtre_affichage::visu_page(int n) {
  page_text.clear();
  if (line_count <= 0 || n < 0) return page_text;
  int first = 0;
  if (n != 0) {
    page_walk walk;
    int page = 0;
    first = -1;
    // Page n begins at the line for which opens_page returns true for the n-th time; with fewer
    // breaks than n, the page is empty.
    for (int i = 0; i < line_count && first < 0; ++i)
      if (walk.opens_page(lines[i]) && ++page == n) first = i;
    if (first < 0) return page_text;
  }
  int counted = 0;
  for (int i = first; i < line_count && counted < kLinesPerPage; ++i) {
    page_text += visu_ligne(lines[i]);
    page_text += '\n';
    if (is_counted(lines[i])) ++counted;
  }
  return page_text;
}
