#include "live_view.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace grafcet {

namespace {

// The toolkit ends the program when it cannot open its display; opening it here first
// turns that into a run without a view.
bool display_open() {
  if (fl_display) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}

}  // namespace

// The window appears at once, not at the first refresh.
live_view::live_view(const chart& c) : view_(c) {
  view_.show();
  Fl::check();
}

void live_view::show_active(const std::vector<int>& active_step_numbers) {
  if (active_step_numbers != newest_) {
    newest_ = active_step_numbers;
    newest_shown_ = false;
  }
  const clock::time_point now = clock::now();
  if (now - last_refresh_ < refresh_period) return;
  last_refresh_ = now;
  if (!newest_shown_) {
    view_.set_active(newest_);
    newest_shown_ = true;
  }
  Fl::check();
}

std::unique_ptr<live_view> open_live_view(const chart& c) {
  if (!display_open()) return nullptr;
  return std::make_unique<live_view>(c);
}

}  // namespace grafcet
