// Internal to the objects: the round outline of the valve and the mixer.
#pragma once

#include <FL/fl_draw.H>

// The circle is a path of its own: outside one, the toolkit fills it whenever the last
// path drawn was a polygon.
inline void circle_outline(int x, int y, int radius) {
  fl_begin_line();
  fl_circle(x, y, radius);
  fl_end_line();
}
