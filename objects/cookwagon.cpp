#include "objgraphiques.h"

#include "drawing_target.h"
#include "formspp.h"
#include "pixel_rules.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

// The load slides on the body: it follows by half the wagon's displacement.
void cookwagon::draw() {
  bool drawing = make_current_if_shown(window);
  if (carried_load && carried_load->moveredraw((x - previous_x) / 2, 0) == 1) unreact();
  if (drawing) {
    erase_strip_left_behind();
    paint_wheels(previous_x, background);
    paint_wheels(x, FL_BLACK);
    paint_body();
  }
  if (carried_load) carried_load->draw();
}

// The strip is as wide as the columns the body left, the difference of the truncated
// places: the truncated difference is 0 at speeds below a pixel per step, and the body
// would smear along the rail.
void cookwagon::erase_strip_left_behind() {
  int top = truncated(y - height);
  int columns_moved = truncated(x) - truncated(previous_x);
  if (x > previous_x)
    fl_rectf(truncated(previous_x - width / 2), top, columns_moved, 2 * height, background);
  else if (x < previous_x)
    fl_rectf(truncated(x + width / 2), top, -columns_moved, 2 * height, background);
}

void cookwagon::paint_wheels(double at, unsigned int colour) {
  int top = truncated(y + height / 2);
  fl_circf(truncated(at - width / 4 + height / 2), top, height / 2, colour);
  fl_circf(truncated(at + width / 4 - height), top, height / 2, colour);
}

// An unloaded wagon shows its wheels only.
void cookwagon::paint_body() {
  int left = truncated(x - width / 2);
  int top = truncated(y - 15);
  if (!loaded) {
    fl_rectf(left, top, width, 20, background);
    return;
  }
  fl_rectf(truncated(x - width / 2 - 5), top, 5, 5, background);
  fl_rectf(truncated(x + width / 2), top, 5, 5, background);
  fl_rectf(left, top, width, 20, FL_BLACK);
}
