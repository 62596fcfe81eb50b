// objets_demo as a user runs it: its window on the display, the objects moving on
// screen, and the window's close button ending it.
#include <gtest/gtest.h>

#include "demo_points.h"
#include "eventually.h"
#include "pixels.h"
#include "process.h"
#include "xscreen.h"

#include <chrono>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
using testsupport::rgb_of;
using testsupport::XScreen;

class DemoRun : public ::testing::Test {
 protected:
  DemoRun() : demo({OBJETS_DEMO_PATH}) { window = screen.find_window("objets", 30); }

  bool shows(int x, int y, Fl_Color colour) {
    return screen.pixel(window, x, y) == rgb_of(colour);
  }

  XScreen screen;
  ChildProcess demo;
  testsupport::Window window = 0;
};

TEST_F(DemoRun, ShowsEveryObjectMovingAndEndsWithStatusZeroWhenClosed) {
  ASSERT_NE(window, 0u) << demo.err_so_far();
  auto all_still_shown = [&] {
    for (const StillPoint& p : demo_still)
      if (!shows(p.x, p.y, p.colour)) return false;
    return true;
  };
  testsupport::eventually(all_still_shown, 10, std::chrono::milliseconds(50));
  for (const StillPoint& p : demo_still)
    EXPECT_EQ(screen.pixel(window, p.x, p.y), rgb_of(p.colour)) << p.what;

  // Each object's phase lasts a second or more, far longer than one round of readings.
  ChangeWatch watch;
  auto read = [&](int x, int y, Fl_Color colour) { return shows(x, y, colour); };
  EXPECT_TRUE(testsupport::eventually([&] { return watch.advance(read); }, 30))
      << watch.behind();

  auto ring = [&] {
    std::vector<testsupport::Rgb> seen;
    for (auto [x, y] : mixer_ring()) seen.push_back(screen.pixel(window, x, y));
    return seen;
  };
  auto first = ring();
  EXPECT_TRUE(testsupport::eventually([&] { return ring() != first; }, 10))
      << "the mixer's paddles never moved";

  screen.request_close(window);
  ProcessResult r = demo.wait(10);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

}  // namespace
