// objets_demo's scene stepped by its cycle, without the pause, in a shown window.
#include <gtest/gtest.h>

#include "demo_cycle.h"
#include "demo_points.h"
#include "demo_scene.h"
#include "pixels.h"
#include "shown_window.h"
#include "window_pixels.h"

#include <FL/Fl.H>

namespace {

using testsupport::rgb_of;
using testsupport::window_pixel;

class DemoTest : public ::testing::Test {
 protected:
  DemoTest() {
    scene.window.show();
    testsupport::settle(scene.window);
  }
  ~DemoTest() override {
    scene.window.hide();
    Fl::check();
  }

  void cycles(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(demo_cycle(scene));
  }
  // Runs cycles until `done` holds, at most `limit`: how many ran, -1 if it never held.
  template <class Predicate> int cycles_until(Predicate done, int limit) {
    for (int n = 0; n < limit; ++n) {
      if (done()) return n;
      if (!demo_cycle(scene)) return -1;
    }
    return done() ? limit : -1;
  }
  bool shows(int x, int y, Fl_Color colour) {
    return window_pixel(scene.window, x, y) == rgb_of(colour);
  }

  demo_scene scene;
};

TEST_F(DemoTest, EveryObjectIsOnScreenAfterTheFirstCycle) {
  cycles(1);
  for (const StillPoint& p : demo_still)
    EXPECT_EQ(window_pixel(scene.window, p.x, p.y), rgb_of(p.colour)) << p.what;
}

// A wagon of 140 on a rail of 260 at half a pixel per cycle takes 240 cycles a way.
TEST_F(DemoTest, WagonShuttlesBetweenItsLimits) {
  ASSERT_EQ(scene.wagon.left_stop(), 1);
  EXPECT_EQ(cycles_until([&] { return scene.wagon.right_stop() == 1; }, 300), 240);
  EXPECT_EQ(cycles_until([&] { return scene.wagon.left_stop() == 1; }, 300), 240);
  EXPECT_EQ(cycles_until([&] { return scene.wagon.right_stop() == 1; }, 300), 240);
}

// The slowest, the tank, fills in 320 cycles and empties in as many.
TEST_F(DemoTest, ObjectsGoThroughTheirStatesCycleAfterCycle) {
  ChangeWatch watch;
  auto read = [&](int x, int y, Fl_Color colour) { return shows(x, y, colour); };
  EXPECT_GE(cycles_until([&] { return watch.advance(read); }, 1000), 0) << watch.behind();
}

TEST_F(DemoTest, MixerTurnsEveryCycle) {
  cycles(1);
  auto ring = [&] {
    std::vector<testsupport::Rgb> seen;
    for (auto [x, y] : mixer_ring()) seen.push_back(window_pixel(scene.window, x, y));
    return seen;
  };
  auto before = ring();
  cycles(3);
  EXPECT_NE(ring(), before);
}

TEST_F(DemoTest, ClosedWindowEndsTheCycles) {
  cycles(1);
  scene.window.hide();
  EXPECT_FALSE(demo_cycle(scene));
}

}  // namespace
