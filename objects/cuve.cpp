/*
 * Animates a tank: the setters store the flows for the next step, react moves the level by the net
 * flow divided by the section, clamped to the tank, and draw paints the empty part, the liquid,
 * then the outline.
 */
#include "objgraphiques.h"

#include "drawing_target.h"
#include "formspp.h"
#include "motion_threshold.h"
#include "pixel_rules.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>
#include <cmath>

cuve::cuve(Fl_Window* window, int x, int y, int width, int height, int extra_1, int extra_2,
           double level, double section, int closed)
    : window(window),
      empty_colour(FL_WHITE),
      liquid_colour(FL_BLUE),
      x(x),
      y(y),
      width(width),
      height(height),
      extra_1(extra_1),
      extra_2(extra_2),
      level(level),
      section(section),
      closed(closed) {}

void cuve::set_empty_colour(unsigned int colour) { empty_colour = colour; }

void cuve::set_liquid_colour(unsigned int colour) { liquid_colour = colour; }

void cuve::set_inflow(double flow) { inflow = flow; }

void cuve::set_outflow(double flow) { outflow = flow; }

// A full tank stays one pixel short of its top.
int cuve::react() {
  // For example, an inflow of 3, an outflow of 1 and a section of 4 raise the level by 0.5 per
  // step.
  level += (inflow - outflow) / section;
  if (level >= height)
    level = height - 1;
  else if (level < 0)
    level = 0;
  // Still 1 while the flows differ, even when the clamp keeps a full or empty level from changing.
  return std::fabs(outflow - inflow) > motion_threshold;
}

void cuve::draw() {
  if (!make_current_if_shown(window)) return;
  // A level of 12.7 draws 12 pixels of liquid.
  int liquid = truncated(level);
  // The two rectangles together fill the whole height, so the previous picture needs no separate
  // erase.
  fl_rectf(x, y - height, width, height - liquid, empty_colour);
  fl_rectf(x, y - liquid, width, liquid, liquid_colour);
  if (closed) {
    fl_color(FL_BLACK);
    fl_rect(x, y - height, width, height);
    return;
  }
  fl_line(x, y - height, x, y, FL_BLACK);
  fl_line(x, y, x + width, y, FL_BLACK);
  fl_line(x + width, y - height, x + width, y, FL_BLACK);
}
