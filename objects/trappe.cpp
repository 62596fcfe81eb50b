#include "objgraphiques.h"

#include "pixel_rules.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>
#include <cmath>

trappe::trappe(Fl_Window* window, int x, int y, int length, double angle, int state,
               int horizontal)
    : window(window),
      background(FL_BACKGROUND_COLOR),
      drawing_colour(FL_BLACK),
      x(x),
      y(y),
      length(length),
      angle(angle),
      state(state),
      drawn_state(!state),
      horizontal(horizontal) {}

void trappe::set_background_colour(unsigned int colour) { background = colour; }

void trappe::set_drawing_colour(unsigned int colour) { drawing_colour = colour; }

void trappe::set_state(int state) { this->state = state; }

// The flap of the other state is erased only when the state changed; the first draw
// always erases it.
void trappe::draw() {
  if (drawn_state != state) {
    fl_color(background);
    draw_flap(drawn_state);
    drawn_state = state;
  }
  fl_color(drawing_colour);
  draw_flap(state);
}

// Lying along x, the open flap rises by the angle from +x; hanging down, it leans by the
// angle from straight up towards +x.
void trappe::draw_flap(int open) {
  int c = truncated(std::cos(angle) * length);
  int s = truncated(std::sin(angle) * length);
  if (horizontal) {
    if (open)
      fl_line(x, y, x + c, y - s);
    else
      fl_line(x, y, x + length, y);
  } else {
    if (open)
      fl_line(x, y, x + s, y - c);
    else
      fl_line(x, y, x, y + length);
  }
}
