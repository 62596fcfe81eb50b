#include "objgraphiques.h"

#include "circle_outline.h"
#include "motion_threshold.h"
#include "pixel_rules.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>
#include <cmath>

melangeur::melangeur(Fl_Window* window, int x, int y, int diameter)
    : window(window),
      background(FL_BACKGROUND_COLOR),
      drawing_colour(FL_BLACK),
      x(x),
      y(y),
      diameter(diameter) {}

void melangeur::set_background_colour(unsigned int colour) { background = colour; }

void melangeur::set_drawing_colour(unsigned int colour) { drawing_colour = colour; }

void melangeur::set_rotation_speed(double speed) { rotation_speed = speed; }

void melangeur::react() {
  if (std::fabs(rotation_speed) <= motion_threshold) return;
  previous_angle = angle;
  angle += rotation_speed;
}

// The half diameter is an integer: an odd diameter draws the cross one pixel short.
void melangeur::cr_draw(double a) {
  int c = truncated(std::cos(a) * (diameter / 2));
  int s = truncated(std::sin(a) * (diameter / 2));
  fl_line(x + c, y + s, x - c, y - s);
  fl_line(x - s, y + c, x + s, y - c);
}

// A mixer that does not turn has nothing to erase: its cross has not moved.
void melangeur::draw() {
  if (std::fabs(rotation_speed) > motion_threshold) {
    fl_color(background);
    cr_draw(previous_angle);
  }
  fl_color(drawing_colour);
  cr_draw(angle);
  circle_outline(x, y, diameter / 2);
}
