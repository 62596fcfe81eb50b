#include "objgraphiques.h"

#include "drawing_target.h"
#include "formspp.h"
#include "motion_threshold.h"

#include <FL/Enumerations.H>
#include <cmath>

hbelt::hbelt(Fl_Window* window, int x, int y, int length, int height, double speed)
    : belt(window, x, y, length, height, speed) {}

double hbelt::traveling() { return phase; }

// The belt is painted over whole, so every part lying on it is repainted even when
// the belt did not move.
void hbelt::draw() {
  if (make_current_if_shown(window)) paint_belt(height - 1);
  carry_parts(phase - previous_phase);
}

// Acts only after a normal commanded step: not after unreact(), nor after a step
// without command.
void hbelt::redraw() {
  bool drawing = make_current_if_shown(window);
  double d = phase - previous_phase;
  if (std::fabs(d) > speed + motion_threshold || std::fabs(d) <= motion_threshold) return;
  if (drawing) paint_belt(height);
  carry_parts(d);
}

void hbelt::paint_belt(int mark_length) {
  int mark_x = x + static_cast<int>(phase);
  fl_rectbound(x, y, length, height, FL_RED);
  fl_line(mark_x, y, mark_x, y + mark_length, FL_BLACK);
}

// A blocked part simply stays, so parts queue up against an obstacle.
void hbelt::carry_parts(double displacement) {
  for (movepart* part : parts) {
    int left = part->actual_first_xpos();
    if (left < x || left > x + length) continue;
    part->moveredraw(displacement, 0);
    part->draw();
  }
}
