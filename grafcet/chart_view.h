// The chart drawn in a window of its own, titled "grafcet", its active steps filled and
// carrying a token. A chart taller or wider than the screen scrolls: the window keeps to
// the screen, and the text stays readable, which shrinking the drawing would not.
#pragma once

#include "chart_layout.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <vector>

namespace grafcet {

// An active step is filled in green with a black token; an inactive one is white, on the
// white paper of the chart.
constexpr Fl_Color active_step_colour = FL_GREEN;
constexpr Fl_Color paper_colour = FL_WHITE;
constexpr Fl_Color ink_colour = FL_BLACK;
constexpr int token_radius = 5;

// The token's centre in a step's square: below the number, inside an initial step's inner
// square.
point token_centre(const box& square);

// The font the view writes with; the display must be open.
text_metrics view_text_metrics();

// The drawing itself, as large as the chart. A change of active steps repaints only the
// squares that changed, so that the window, which has a single buffer, does not flicker.
class chart_canvas : public Fl_Widget {
 public:
  chart_canvas(const chart_layout& layout, int x, int y);
  // Steps of these numbers are active, the others not; numbers the chart lacks are ignored.
  void set_active(const std::vector<int>& active_step_numbers);
  void draw() override;

 private:
  void draw_paper();
  void draw_step(std::size_t i);

  const chart_layout& layout_;
  std::vector<bool> active_;  // by the layout's order of steps
  std::vector<bool> painted_;  // as last painted
};

class chart_view {
 public:
  // The display must be open. The window is placed at the screen's top right corner.
  explicit chart_view(const chart& c);
  void show();
  void set_active(const std::vector<int>& active_step_numbers) { canvas_.set_active(active_step_numbers); }
  Fl_Window& window() { return window_; }

 private:
  chart_layout layout_;
  box frame_;  // the window's place on the screen
  Fl_Window window_;
  Fl_Scroll scroll_;
  chart_canvas canvas_;  // destroyed first: it leaves its groups before they go
};

}  // namespace grafcet
