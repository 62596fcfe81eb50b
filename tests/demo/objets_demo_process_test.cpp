// objets_demo as a user runs it: its window on the display, the objects moving on
// screen, and the window's close button ending it.
#include <gtest/gtest.h>

#include "demo_points.h"
#include "eventually.h"
#include "pixels.h"
#include "process.h"
#include "xscreen.h"

#include <chrono>
#include <sstream>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
using testsupport::Rgb;
using testsupport::rgb_of;
using testsupport::XScreen;

class DemoRun : public ::testing::Test {
 protected:
  DemoRun() : demo({OBJETS_DEMO_PATH}) { window = screen.find_window("objets", 30); }

  bool shows(int x, int y, Fl_Color colour) { return screen.pixel(window, x, y) == rgb_of(colour); }

  // What a failure shows besides the values it compared.
  std::string demo_state() {
    return std::string(demo.running() ? "objets_demo still runs" : "objets_demo has ended") +
           "; its stderr:\n" + demo.err_so_far();
  }

  // The still points that do not show their colour in one round of readings, with the
  // colour each shows; empty when they all do.
  std::string still_points_off() {
    std::ostringstream off;
    for (const StillPoint& p : demo_still) {
      const Rgb seen = screen.pixel(window, p.x, p.y);
      if (seen != rgb_of(p.colour)) off << p.what << ": " << seen << " instead of " << rgb_of(p.colour) << "\n";
    }
    return off.str();
  }

  // The objects are timed in the demo's cycles, which a loaded machine stretches as
  // it likes: the watch goes on for as long as some point keeps reaching its next
  // colour, and gives up after `quiet_seconds` without any.
  bool watch_every_change(ChangeWatch& watch, double quiet_seconds) {
    auto read = [&](int x, int y, Fl_Color colour) { return shows(x, y, colour); };
    bool done = false;
    size_t reached = 0;
    do {
      reached = watch.reached();
      testsupport::eventually([&] { return (done = watch.advance(read)) || watch.reached() != reached; },
                              quiet_seconds);
    } while (!done && watch.reached() != reached);
    return done;
  }

  XScreen screen;
  ChildProcess demo;
  testsupport::Window window = 0;
};

TEST_F(DemoRun, ShowsEveryObjectMovingAndEndsWithStatusZeroWhenClosed) {
  ASSERT_NE(window, 0u) << "no window titled \"objets\" came; " << demo_state();

  // A pixel read while the demo repaints an object (erased, not painted yet) shows the
  // background for an instant, as does the whole window before its first cycle: the
  // still points must show their colours together in one round of readings.
  std::string off;
  EXPECT_TRUE(testsupport::eventually([&] { return (off = still_points_off()).empty(); }, 30,
                                      std::chrono::milliseconds(50)))
      << "in the last round:\n" << off << demo_state();

  ChangeWatch watch;
  EXPECT_TRUE(watch_every_change(watch, 30)) << watch.behind() << demo_state();

  auto ring = [&] {
    std::vector<Rgb> seen;
    for (auto [x, y] : mixer_ring()) seen.push_back(screen.pixel(window, x, y));
    return seen;
  };
  auto first = ring();
  EXPECT_TRUE(testsupport::eventually([&] { return ring() != first; }, 30))
      << "the mixer's paddles never moved; " << demo_state();

  screen.request_close(window);
  ProcessResult r = demo.wait(60);
  EXPECT_FALSE(r.timed_out) << "objets_demo did not end once its window was closed; its stderr:\n" << r.err;
  EXPECT_EQ(r.status, 0) << "its stderr:\n" << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
