/*
 * Computes the bounding box of a part from its offsets and sizes, as doubles and truncated. Also
 * dumps a part for diagnosis and measures the vertical gap between two parts. The running extremes
 * start from fixed values, so a part without rectangles gets those values rather than an error,
 * except in the first x accessor, which ends the process.
 */
#include "objgraphiques.h"

#include "list_helpers.h"
#include "pixel_rules.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

// The colour list is the one list of unsigned values in the system.
#include "list_helpers_impl.h"
template std::ostream& operator<< <unsigned int>(std::ostream&, std::list<unsigned int>&);

// Offsets lie strictly between -2000 and 2000, so these start every running extreme.
namespace {
const double minimum_start = 2000;
const double maximum_start = -2000;
}  // namespace

double movepart::smallest_x_offset() {
  // On an empty list this returns 2000 itself.
  double smallest = minimum_start;
  for (double ox : x_offsets) smallest = std::min(smallest, ox);
  return smallest;
}

double movepart::smallest_y_offset() {
  double smallest = minimum_start;
  for (double oy : y_offsets) smallest = std::min(smallest, oy);
  return smallest;
}

// The caller chooses the starting value: the extent accessors pass -2000 and vertical_part_dist
// passes 0.
double movepart::largest_y_extent(double start) {
  double largest = start;
  for_each_rectangle([&](double, double oy, int, int h, unsigned int) {
    largest = std::max(largest, oy + h);
  });
  return largest;
}

double movepart::actual_precision_first_xpos() {
  // Only this accessor checks for emptiness. The others return x or y plus the starting extreme
  // for a part without rectangles.
  if (x_offsets.empty()) {
    std::cerr << "ERREUR dans movepart::actual_precision_first_xpos()" << std::endl
              << "LISTE DE " << static_cast<const void*>(this) << " ANORMALEMENT VIDE !!!"
              << std::endl
              << std::endl;
    std::exit(1);
  }
  return x + smallest_x_offset();
}

double movepart::actual_precision_first_ypos() { return y + smallest_y_offset(); }

double movepart::actual_precision_last_xpos() {
  double largest = maximum_start;
  for_each_rectangle([&](double ox, double, int w, int, unsigned int) {
    largest = std::max(largest, ox + w);
  });
  return x + largest;
}

double movepart::actual_precision_last_ypos() { return y + largest_y_extent(maximum_start); }

int movepart::actual_first_xpos() { return truncated(actual_precision_first_xpos()); }
int movepart::actual_first_ypos() { return truncated(actual_precision_first_ypos()); }
int movepart::actual_last_xpos() { return truncated(actual_precision_last_xpos()); }
int movepart::actual_last_ypos() { return truncated(actual_precision_last_ypos()); }

std::ostream& operator<<(std::ostream& out, movepart& part) {
  out << "coords " << part.x << " " << part.y << std::endl;
  out << part.x_offsets << std::endl;
  out << part.y_offsets << std::endl;
  out << part.widths << std::endl;
  out << part.heights << std::endl;
  out << part.colours << std::endl;
  return out;
}

// The bottom here starts its running maximum at 0, unlike the extent accessors.
int vertical_part_dist(movepart& a, movepart& b) {
  double a_top = a.y + a.smallest_y_offset();
  // With a start of 0, a part lying wholly above its reference, such as offset -10 with height 5,
  // gets its bottom at y instead of y - 5.
  double a_bottom = a.y + a.largest_y_extent(0);
  double b_top = b.y + b.smallest_y_offset();
  double b_bottom = b.y + b.largest_y_extent(0);
  double distance = 0;
  // Only separated parts get a distance. Overlapping or touching ones keep 0.
  if (b_top > a_bottom)
    distance = b_top - a_bottom;
  else if (a_top > b_bottom)
    distance = a_top - b_bottom;
  // The fractional part is dropped: a gap of 2.7 gives 2.
  return static_cast<int>(distance);
}
