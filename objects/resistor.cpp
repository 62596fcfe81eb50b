#include "objgraphiques.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

resistor::resistor(Fl_Window* window, int x, int y, int width, int height)
    : window(window), colour(FL_BLACK), x(x), y(y), width(width), height(height) {}

void resistor::set_colour(unsigned int colour) { this->colour = colour; }

void resistor::set_heating(int heating) { this->heating = heating; }

// A hairpin: a half ring on the right joins two inner legs, two half rings on the left
// turn them into the outer legs, which run back to the right.
void resistor::draw() {
  int third = height / 3, sixth = height / 6;
  int left = x - width / 2, bend = x + sixth - width / 2;
  fl_line_style(FL_SOLID, 5);
  fl_color(heating ? FL_RED : colour);
  fl_arc(x - sixth, y - sixth, third, third, -90, 90);
  fl_line(x, y - sixth, bend, y - sixth);
  fl_line(x, y + sixth, bend, y + sixth);
  fl_arc(left, y - height / 2, third, third, 90, 270);
  fl_arc(left, y + sixth, third, third, 90, 270);
  fl_line(bend, y - height / 2, x + width / 2, y - height / 2);
  fl_line(bend, y + height / 2, x + width / 2, y + height / 2);
  fl_line_style(FL_SOLID, 0);
}
