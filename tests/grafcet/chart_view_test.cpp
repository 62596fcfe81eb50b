// The chart's window on the display, read back pixel by pixel as a user sees it: active
// steps filled and carrying their token, the others not, and the newest situation shown
// after a refresh.
#include <gtest/gtest.h>

#include "chart_view.h"
#include "eventually.h"
#include "live_view.h"
#include "pixels.h"
#include "shown_window.h"
#include "window_pixels.h"
#include "xscreen.h"

#include <FL/Fl.H>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace grafcet;
using testsupport::rgb_of;

chart sequence_of(int count) {
  chart c;
  for (int n = 0; n < count; ++n) {
    step s;
    s.number = n;
    s.initial = n == 0;
    if (n % 2) s.actions.push_back({action::kind::continuous, "MT", "", false, "MT", ""});
    c.steps.push_back(s);
    c.transitions.push_back({{n}, {(n + 1) % count}, "t/X" + std::to_string(n) + "/1s", 0});
  }
  return c;
}

// A parallel start from step 0 to steps 1 and 2, which meet again into step 0.
chart parallel_chart() {
  chart c;
  for (int n = 0; n < 3; ++n) c.steps.push_back({n, n == 0, {}, 0});
  c.steps[1].actions.push_back({action::kind::continuous, "MTA", "", false, "MTA", ""});
  c.transitions.push_back({{0}, {1, 2}, "dc", 0});
  c.transitions.push_back({{1, 2}, {0}, "p1ok . b1e", 0});
  return c;
}

// Where a step's fill shows: a corner clear of its number, its token and its borders.
testsupport::Rgb fill_of(testsupport::XScreen& screen, testsupport::Window w, const box& square) {
  return screen.pixel(w, square.x + 7, square.bottom() - 8);
}
testsupport::Rgb token_of(testsupport::XScreen& screen, testsupport::Window w, const box& square) {
  const point t = token_centre(square);
  return screen.pixel(w, t.x, t.y);
}

// The live view of a chart on the display, and the place of each step in its window,
// found as another program would find it: the same layout with the view's font.
class LiveViewTest : public ::testing::Test {
 protected:
  void open(const chart& c) {
    view = open_live_view(c);
    ASSERT_NE(view, nullptr) << "no view opened on the display";
    layout = lay_out(c, view_text_metrics());
    window = screen.find_window("grafcet", 10);
    ASSERT_NE(window, 0u) << "no window titled grafcet";
  }

  const box& square(int number) {
    const drawn_step* s = layout.step(number);
    if (!s) throw std::runtime_error("no step " + std::to_string(number));
    return s->square;
  }

  // Hands the situation over every 5 ms, as the line's cycles do, until step `number`
  // shows filled with `fill`.
  bool cycles_until(const std::vector<int>& active, int number, Fl_Color fill) {
    return testsupport::eventually(
        [&] {
          view->show_active(active);
          return fill_of(screen, window, square(number)) == rgb_of(fill);
        },
        10, std::chrono::milliseconds(5));
  }

  void expect_active(int number) {
    EXPECT_EQ(fill_of(screen, window, square(number)), rgb_of(active_step_colour)) << "step " << number;
    EXPECT_EQ(token_of(screen, window, square(number)), rgb_of(ink_colour)) << "token of step " << number;
  }
  void expect_inactive(int number) {
    EXPECT_EQ(fill_of(screen, window, square(number)), rgb_of(paper_colour)) << "step " << number;
    EXPECT_EQ(token_of(screen, window, square(number)), rgb_of(paper_colour)) << "token of step " << number;
  }

  testsupport::XScreen screen;
  std::unique_ptr<live_view> view;
  chart_layout layout;
  testsupport::Window window = 0;
};

TEST_F(LiveViewTest, ActiveStepsAreFilledWithATokenAndFollowTheChart) {
  ASSERT_NO_FATAL_FAILURE(open(parallel_chart()));
  ASSERT_TRUE(cycles_until({0}, 0, active_step_colour)) << "step 0 never shown active";
  expect_active(0);
  expect_inactive(1);
  expect_inactive(2);
  for (const drawn_transition& t : layout.transitions)
    EXPECT_EQ(screen.pixel(window, t.bar.centre_x(), t.bar.centre_y()), rgb_of(ink_colour))
        << "the bar of " << t.receptivity;
  for (const double_line& d : layout.double_lines)
    for (int y : {d.y, d.y + drawn_size::double_line_gap})
      EXPECT_EQ(screen.pixel(window, d.left + 1, y), rgb_of(ink_colour)) << "a double line at y=" << y;

  ASSERT_TRUE(cycles_until({1, 2}, 0, paper_colour)) << "step 0 never shown inactive";
  expect_inactive(0);
  expect_active(1);
  expect_active(2);
}

// A situation that comes just after a refresh must not wait for another change to show.
TEST_F(LiveViewTest, ASituationHandedOverBetweenTwoRefreshesIsShownByTheNext) {
  ASSERT_NO_FATAL_FAILURE(open(sequence_of(4)));
  ASSERT_TRUE(cycles_until({0}, 0, active_step_colour));
  view->show_active({1});
  ASSERT_TRUE(cycles_until({1}, 1, active_step_colour)) << "step 1 never shown active";
  expect_inactive(0);
  expect_active(1);
}

TEST(ChartView, AChartTallerThanTheScreenScrollsInAWindowThatFitsIt) {
  int sx, sy, sw, sh;
  Fl::screen_work_area(sx, sy, sw, sh);  // opens the display
  const chart tall = sequence_of(40);
  chart_view view(tall);
  view.show();
  testsupport::settle(view.window());
  const chart_layout layout = lay_out(tall, view_text_metrics());
  ASSERT_GT(layout.height, sh) << "the chart is not taller than the screen";
  EXPECT_LE(view.window().h(), sh);
  EXPECT_LE(view.window().x() + view.window().w(), sx + sw);
  EXPECT_GE(view.window().x(), sx);
  EXPECT_EQ(testsupport::window_pixel(view.window(), layout.steps[0].square.x + 7, layout.steps[0].square.bottom() - 8),
            rgb_of(paper_colour))
      << "the chart's top is not in view";
}

}  // namespace
