/*
 * Draws a rotary jack whose position is an angle in degrees: an arm of arm_length turns about the
 * hub at x, y and carries the head at its tip. draw() first moves the head to the arm's new end
 * and calls unreact() when that move returns 1, then erases the previous arm, repaints the hub and
 * draws the current arm.
 */
#include "objgraphiques.h"

#include "angles.h"
#include "drawing_target.h"
#include "formspp.h"

#include <FL/Enumerations.H>
#include <cmath>

// The position is an angle with its end stops at 0 and 360; body and rod are nominal.
hrdjack::hrdjack(Fl_Window* window, int x, int y, int hub_diameter, int extra,
                 int arm_length, double out_speed, double in_speed, movepart* head,
                 double initial_angle)
    : djack(window, x, y, 360, 1, 360, 1, out_speed, in_speed, head, initial_angle),
      hub_diameter(hub_diameter),
      extra(extra),
      arm_length(arm_length) {}

int hrdjack::arm_end_x(double angle) {
  return x + static_cast<int>(std::cos(degrees_to_radians(angle)) * arm_length);
}

int hrdjack::arm_end_y(double angle) {
  return y + static_cast<int>(std::sin(degrees_to_radians(angle)) * arm_length);
}

void hrdjack::draw() {
  bool drawing = make_current_if_shown(window);
  if (head && head->absmoveredraw(arm_end_x(position), arm_end_y(position)) == 1) unreact();
  if (drawing) {
    const unsigned int erase = head ? head->my_background_color() : background;
    // The old arm is erased in the head's background colour when there is a head, and the hub is
    // painted over the erased line's start.
    fl_line(x, y, arm_end_x(previous_position), arm_end_y(previous_position), erase);
    fl_circf(x, y, hub_diameter, FL_BLUE);
    fl_line(x, y, arm_end_x(position), arm_end_y(position), FL_BLACK);
  }
  partdraw();
}
