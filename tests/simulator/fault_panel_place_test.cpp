// Where the teacher's panel opens beside a line's window on the 1600x1000 test screen.
#include <gtest/gtest.h>

#include "fault_panel.h"
#include "fault_panel_layout.h"
#include "faults.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <sstream>

namespace {

struct PlaceCase {
  const char* label;
  int line_x, line_w;  // the line's window, never shown: only its place counts
  int panel_x;
};

constexpr int screen_width = 1600;
constexpr int gap = 10;
constexpr int panel_w = fault_panel_layout::width;

const PlaceCase place_cases[] = {
    {"room on the right", 330, 940, 330 + 940 + gap},
    {"room on the left only", screen_width - 940, 940, screen_width - 940 - gap - panel_w},
    {"room on neither side", 100, 1400, screen_width - panel_w},
};

// The panel, the only window this test shows.
Fl_Window* shown_panel() {
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w))
    if (w->label() != nullptr && std::string(w->label()) == "defauts") return w;
  return nullptr;
}

TEST(FaultPanelPlace, RightOfTheLineElseLeftElseAgainstTheScreensRightEdge) {
  int sx, sy, sw, sh;
  Fl::screen_work_area(sx, sy, sw, sh, 0, 0);
  ASSERT_EQ(sw, screen_width) << "run on a 1600x1000 screen";
  for (const PlaceCase& c : place_cases) {
    SCOPED_TRACE(c.label);
    std::ostringstream log;
    fault_engine faults(log);
    Fl_Window line(c.line_x, 200, c.line_w, 560);
    fault_panel panel(faults);
    panel.show_beside(line);
    Fl_Window* shown = shown_panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->x(), c.panel_x);
    EXPECT_EQ(shown->w(), panel_w);
    EXPECT_LE(shown->y() + shown->h(), sy + sh) << "below the screen";
    EXPECT_EQ(log.str(), "");
  }
}

}  // namespace
