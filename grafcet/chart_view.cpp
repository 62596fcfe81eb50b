/*
 * Draws a laid-out chart with FLTK. The links, double lines, transition bars, receptivities and
 * action boxes are painted once as paper, and each step's square is painted on its own. chart_view
 * builds the layout from the view's font metrics and sizes a window to the screen. It then puts
 * the canvas inside a scroll group in that window. set_active marks the canvas damaged, and draw
 * decides between a full repaint and one of only the changed squares.
 */
#include "chart_view.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <cmath>
#include <string>

namespace grafcet {

namespace {

using namespace drawn_size;

constexpr Fl_Font view_font = FL_HELVETICA;
constexpr Fl_Fontsize view_font_size = 14;
// What a window's frame and the desktop's panels may take from the screen.
constexpr int screen_reserve = 48;

// Layout coordinates are relative to the canvas; dx and dy are the widget's place, added to every
// point drawn.
void draw_line(point a, point b, int dx, int dy) { fl_line(a.x + dx, a.y + dy, b.x + dx, b.y + dy); }

void draw_polyline(const std::vector<point>& points, int dx, int dy) {
  for (std::size_t i = 1; i < points.size(); ++i) draw_line(points[i - 1], points[i], dx, dy);
}

// A loop-back link goes up on its third stretch (see drawn_link); the arrow halfway up it
// says so.
void draw_upward_arrow(const drawn_link& link, int dx, int dy) {
  if (link.points.size() < 4) return;
  const point from = link.points[2], to = link.points[3];
  const int x = from.x + dx, y = (from.y + to.y) / 2 + dy;
  // Screen y grows downwards, so the apex at y - 4 makes the triangle point up.
  fl_polygon(x - 4, y + 4, x + 4, y + 4, x, y - 4);
}

void draw_text(const std::string& text, const box& b, int dx, int dy, Fl_Align align) {
  fl_draw(text.c_str(), b.x + dx, b.y + dy, b.w, b.h, align | FL_ALIGN_INSIDE | FL_ALIGN_CLIP, nullptr, 0);
}

// The window at the screen's top right corner, the chart's size within the screen, with
// room for the scrollbars the chart then needs.
box window_frame(const chart_layout& layout) {
  int sx, sy, sw, sh;
  Fl::screen_work_area(sx, sy, sw, sh);
  const int max_w = sw - screen_reserve, max_h = sh - screen_reserve;
  const int bar = Fl::scrollbar_size();
  int w = layout.width, h = layout.height;
  // Height first: a vertical scrollbar widens the window, which may push the width past its limit,
  // whose horizontal scrollbar then adds height in turn.
  if (h > max_h) {
    h = max_h;
    w += bar;
  }
  if (w > max_w) {
    w = max_w;
    h = std::min(h + bar, max_h);
  }
  // Example: a 1920 by 1080 work area gives limits of 1872 by 1032; a 800 by 1500 layout with
  // 16-pixel bars becomes 816 by 1032, placed 1104 pixels from the area's left edge.
  return {sx + sw - w, sy, w, h};
}

}  // namespace

point token_centre(const box& square) { return {square.centre_x(), square.y + square.h * 7 / 10}; }

text_metrics view_text_metrics() {
  fl_font(view_font, view_font_size);
  auto width = [](const std::string& text) {
    // Set again on each measure, since drawing may have changed the current font after the metrics
    // were taken.
    fl_font(view_font, view_font_size);
    return static_cast<int>(std::ceil(fl_width(text.c_str(), static_cast<int>(text.size()))));
  };
  return {width, fl_height()};
}

chart_canvas::chart_canvas(const chart_layout& layout, int x, int y)
    : Fl_Widget(x, y, layout.width, layout.height),
      layout_(layout),
      active_(layout.steps.size(), false),
      painted_(layout.steps.size(), false) {}

void chart_canvas::set_active(const std::vector<int>& active_step_numbers) {
  bool changed = false;
  for (std::size_t i = 0; i < layout_.steps.size(); ++i) {
    const int number = layout_.steps[i].number;
    const bool active =
        std::find(active_step_numbers.begin(), active_step_numbers.end(), number) != active_step_numbers.end();
    changed = changed || active != active_[i];
    active_[i] = active;
  }
  // Only a real change adds damage, and USER1 alone tells draw to repaint just the squares.
  if (changed) damage(FL_DAMAGE_USER1);
}

void chart_canvas::draw() {
  // Any other damage, such as an expose, repaints everything, paper first since it covers the
  // squares; USER1 alone repaints only the squares whose state differs from what was last painted.
  if (damage() & ~FL_DAMAGE_USER1) {
    draw_paper();
    for (std::size_t i = 0; i < layout_.steps.size(); ++i) draw_step(i);
    return;
  }
  for (std::size_t i = 0; i < layout_.steps.size(); ++i)
    if (active_[i] != painted_[i]) draw_step(i);
}

// Everything but the steps' squares, which alone change while the line runs.
void chart_canvas::draw_paper() {
  const int dx = x(), dy = y();
  fl_rectf(x(), y(), w(), h(), paper_colour);
  fl_color(ink_colour);
  fl_font(view_font, view_font_size);
  for (const drawn_link& link : layout_.links) {
    draw_polyline(link.points, dx, dy);
    if (link.loops_back) draw_upward_arrow(link, dx, dy);
  }
  for (const double_line& d : layout_.double_lines) {
    fl_line(d.left + dx, d.y + dy, d.right + dx, d.y + dy);
    fl_line(d.left + dx, d.y + double_line_gap + dy, d.right + dx, d.y + double_line_gap + dy);
  }
  for (const drawn_transition& t : layout_.transitions) {
    fl_rectf(t.bar.x + dx, t.bar.y + dy, t.bar.w, t.bar.h);
    draw_text(t.receptivity, t.text, dx, dy, FL_ALIGN_LEFT);
  }
  for (const drawn_step& s : layout_.steps) {
    if (s.actions.empty()) continue;
    const int middle = s.square.centre_y();
    // The connector runs at the square's mid height, from its right edge to the first action's
    // frame.
    fl_line(s.square.right() + dx, middle + dy, s.actions.front().frame.x + dx, middle + dy);
    for (const drawn_action& a : s.actions) {
      fl_rect(a.frame.x + dx, a.frame.y + dy, a.frame.w, a.frame.h);
      draw_text(a.text, a.frame, dx, dy, FL_ALIGN_CENTER);
    }
  }
}

void chart_canvas::draw_step(std::size_t i) {
  const drawn_step& s = layout_.steps[i];
  const grafcet::box& q = s.square;
  const int dx = x(), dy = y();
  fl_rectf(q.x + dx, q.y + dy, q.w, q.h, active_[i] ? active_step_colour : paper_colour);
  fl_color(ink_colour);
  fl_rect(q.x + dx, q.y + dy, q.w, q.h);
  if (s.initial)
    fl_rect(q.x + initial_inset + dx, q.y + initial_inset + dy, q.w - 2 * initial_inset, q.h - 2 * initial_inset);
  fl_font(view_font, view_font_size);
  // The number goes in the upper half, below the inner frame's inset, leaving the lower part for
  // the token at 7/10 of the height.
  draw_text(std::to_string(s.number), grafcet::box{q.x, q.y + initial_inset, q.w, q.h / 2 - initial_inset}, dx, dy,
            FL_ALIGN_CENTER);
  if (active_[i]) {
    const point t = token_centre(q);
    fl_pie(t.x - token_radius + dx, t.y - token_radius + dy, 2 * token_radius + 1, 2 * token_radius + 1, 0, 360);
  }
  // Recording what was painted lets the next partial draw skip unchanged squares.
  painted_[i] = active_[i];
}

chart_view::chart_view(const chart& c)
    : layout_(lay_out(c, view_text_metrics())),
      frame_(window_frame(layout_)),
      window_(frame_.x, frame_.y, frame_.w, frame_.h, "grafcet"),
      scroll_(0, 0, frame_.w, frame_.h),
      canvas_(layout_, 0, 0) {
  // Members are built in declaration order, so window_ uses frame_, scroll_ joins window_ as the
  // current group, and canvas_ joins scroll_; end closes each group so that no later widget lands
  // in it.
  scroll_.end();
  window_.end();
  window_.color(paper_colour);
  // A resized window resizes the scroll area, not the chart, which keeps its size.
  window_.resizable(scroll_);
  // A chart wider or taller than the screen opens on its initial step, where it starts.
  const point origin = opening_origin(layout_, frame_.w, frame_.h, Fl::scrollbar_size());
  scroll_.scroll_to(origin.x, origin.y);
}

void chart_view::show() { window_.show(); }

}  // namespace grafcet
