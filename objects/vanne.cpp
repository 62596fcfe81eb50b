#include "objgraphiques.h"

#include "circle_outline.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

vanne::vanne(Fl_Window* window, int x, int y, int pipe_length, int pipe_gap, int gate_size,
             int state, int horizontal)
    : window(window),
      background(FL_BACKGROUND_COLOR),
      drawing_colour(FL_BLACK),
      x(x),
      y(y),
      pipe_length(pipe_length),
      pipe_gap(pipe_gap),
      gate_size(gate_size),
      state(state),
      drawn_state(!state),
      horizontal(horizontal) {}

void vanne::set_background_colour(unsigned int colour) { background = colour; }

void vanne::set_drawing_colour(unsigned int colour) { drawing_colour = colour; }

void vanne::set_state(int state) { this->state = state; }

// The gate area is cleared only when the gate turns; the first draw always clears it.
void vanne::draw() {
  int half_l = pipe_length / 2, half_m = pipe_gap / 2, half_s = gate_size / 2;
  if (drawn_state != state) {
    drawn_state = state;
    fl_color(background);
    fl_rectf(x - half_s, y - half_s, gate_size, gate_size);
  }
  fl_color(drawing_colour);
  if (horizontal) {
    fl_line(x - half_l, y - half_m, x + half_l, y - half_m);
    fl_line(x - half_l, y + half_m, x + half_l, y + half_m);
  } else {
    fl_line(x - half_m, y - half_l, x - half_m, y + half_l);
    fl_line(x + half_m, y - half_l, x + half_m, y + half_l);
  }
  // Lying along x when the state matches the orientation: a quarter turn per change.
  if (!state == !horizontal)
    fl_rectf(x - half_s, y - half_m, gate_size, pipe_gap);
  else
    fl_rectf(x - half_m, y - half_s, pipe_gap, gate_size);
  circle_outline(x, y, half_s);
}
