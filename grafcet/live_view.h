// The chart's window following the line: the controller hands it the active steps after
// every cycle, and the window shows the newest of them at most 25 times a second, so that
// drawing never holds the line back.
#pragma once

#include "chart.h"
#include "chart_view.h"

#include <chrono>
#include <memory>
#include <vector>

namespace grafcet {

class live_view {
 public:
  // At most this often the window is repainted and the toolkit hears its events.
  static constexpr std::chrono::milliseconds refresh_period{40};

  // The display must be open: open_live_view() opens it.
  explicit live_view(const chart& c);

  // Called after every cycle. Costs a comparison when no refresh is due; otherwise
  // repaints the squares that changed and lets the toolkit handle its events, without
  // waiting for any. A situation handed over between two refreshes is shown by the next
  // one, at most refresh_period later while cycles go on.
  void show_active(const std::vector<int>& active_step_numbers);

 private:
  using clock = std::chrono::steady_clock;

  chart_view view_;
  std::vector<int> newest_;       // the situation last handed over
  bool newest_shown_ = false;     // the window shows it, or will at its next repaint
  clock::time_point last_refresh_;
};

// The chart's view, or null when no display can be opened (a run without a display
// simply has no view).
std::unique_ptr<live_view> open_live_view(const chart& c);

}  // namespace grafcet
