#include "objgraphiques.h"

#include "angles.h"
#include "drawing_target.h"
#include "formspp.h"
#include "motion_threshold.h"

#include <FL/Enumerations.H>
#include <cmath>

// The phase is the plate's angle: a full turn is its period.
rbelt::rbelt(Fl_Window* window, int x, int y, int diameter, int extra, double speed)
    : belt(window, x, y, 360, diameter, speed), extra(extra) {}

double rbelt::radius() { return phase; }

// The disc's bounding square has its corner at the anchor, while the parts turn about
// the anchor itself.
void rbelt::draw() {
  if (make_current_if_shown(window)) fl_circf(x, y, height, FL_WHITE);
}

void rbelt::redraw() {
  bool drawing = make_current_if_shown(window);
  double d = phase - previous_phase;
  if (drawing) fl_circf(x, y, height, FL_WHITE);
  for (movepart* part : parts) turn_part(*part, d);
  if (drawing) {
    double angle = degrees_to_radians(phase);
    fl_line(x, y, x + static_cast<int>(std::cos(angle) * height),
            y + static_cast<int>(std::sin(angle) * height), FL_BLACK);
  }
}

// Turns by the speed, not by the step's displacement, which only tells whether the
// plate moved at all.
void rbelt::turn_part(movepart& part, double step) {
  double left = part.actual_precision_first_xpos();
  double top = part.actual_precision_first_ypos();
  double corner_x = left, corner_y = top;
  if (std::fabs(step) > motion_threshold) {
    double right = part.actual_precision_last_xpos();
    double bottom = part.actual_precision_last_ypos();
    double s = degrees_to_radians(speed);
    double cx = (left + right) / 2 - x;
    double cy = (top + bottom) / 2 - y;
    double nx = std::cos(s) * cx - std::sin(s) * cy;
    double ny = std::sin(s) * cx + std::cos(s) * cy;
    corner_x = x + nx - (right - left) / 2;
    corner_y = y + ny - (bottom - top) / 2;
  }
  part.absmoveredraw(corner_x, corner_y);
}
