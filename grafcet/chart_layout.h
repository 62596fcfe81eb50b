// Where each part of a chart is drawn, in window pixels (y downwards), as charts are
// drawn in class: steps in squares, transitions as bars across their links, actions in
// rectangles to the right of their steps, parallel branches between double lines. Graphviz
// places the steps and transitions; this layout only dresses its result. No toolkit here,
// so that the geometry is checked without a display.
#pragma once

#include "chart.h"

#include <functional>
#include <string>
#include <vector>

namespace grafcet {

struct point {
  int x = 0, y = 0;
  bool operator==(const point& o) const { return x == o.x && y == o.y; }
};

struct box {
  int x = 0, y = 0, w = 0, h = 0;  // top-left corner and size
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  int centre_x() const { return x + w / 2; }
  int centre_y() const { return y + h / 2; }
  // Boxes that only touch along an edge do not overlap.
  bool overlaps(const box& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
};

// How the view writes text: the layout leaves room for it. The view measures with its own
// font; tests give a fixed pitch.
struct text_metrics {
  std::function<int(const std::string&)> width;
  int line_height = 0;
};

// The sizes a chart is drawn with, in pixels.
namespace drawn_size {
constexpr int step_side = 44;        // a step's square
constexpr int initial_inset = 4;     // the inner square of an initial step, from the outer one
constexpr int bar_length = 32;       // a transition's bar, across its link
constexpr int bar_thickness = 5;
constexpr int receptivity_gap = 6;   // from the bar's end to its receptivity
constexpr int action_link = 16;      // the line from a step's square to its first action
constexpr int action_padding = 8;    // around an action's text in its rectangle
constexpr int double_line_gap = 4;   // between the two lines of a double line
constexpr int double_line_overhang = 12;  // beyond the outermost branch
constexpr int margin = 12;           // around the whole chart
constexpr int loop_lane_spacing = 14;  // between the columns of loop-back links
}  // namespace drawn_size

struct drawn_action {
  box frame;
  std::string text;  // as written
};

struct drawn_step {
  int number = 0;
  bool initial = false;
  box square;        // the number inside; an initial step also has an inner square
  std::vector<drawn_action> actions;  // side by side, joined to the square by a short line
};

struct drawn_transition {
  box bar;           // across its link: the link runs through the bar's centre
  box text;          // the receptivity's place, right of the bar
  std::string receptivity;
};

// A link as a polyline drawn downwards, from a step's square or a transition's bar to the
// next one. A loop-back link has six points: its start, below it, aside in a column of its
// own on the chart's left or right side, up that column, above its end, its end. Its
// upward stretch carries an arrow.
struct drawn_link {
  std::vector<point> points;
  bool loops_back = false;
};

// Where parallel branches start (below a transition with several targets) or meet (above
// a transition with several sources): two horizontal lines, the upper at y, the lower at
// y + double_line_gap, spanning the branches.
struct double_line {
  int left = 0, right = 0, y = 0;
};

struct chart_layout {
  int width = 0, height = 0;  // the whole drawing, margins included
  std::vector<drawn_step> steps;              // in the chart's order
  std::vector<drawn_transition> transitions;  // in the chart's order
  std::vector<drawn_link> links;
  std::vector<double_line> double_lines;

  const drawn_step* step(int number) const;  // null for a number the chart lacks
};

// Throws std::runtime_error when Graphviz cannot lay the chart out. Links to steps the
// chart lacks are left out: the chart's checks report them.
chart_layout lay_out(const chart& c, const text_metrics& metrics);

// The part of the drawing a window of `window_w` x `window_h` pixels shows first, when
// the chart is larger than the window: the first initial step, centred across, near the
// top, with scrollbars `scrollbar` pixels thick where the drawing overflows. The top-left
// corner of that part, in the drawing's pixels.
point opening_origin(const chart_layout& layout, int window_w, int window_h, int scrollbar);

}  // namespace grafcet
