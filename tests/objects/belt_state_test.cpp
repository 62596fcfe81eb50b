/*
 * Checks belt motion without a window. hbelt moves the parts listed on it by its speed on each
 * commanded step and keeps a phase that wraps at its length; rbelt turns its parts about its
 * anchor. Every step runs activate, then react, then draw or redraw, and each test builds its own
 * movepart_manager so that parts from other tests never collide.
 */
#include <gtest/gtest.h>

#include "part_builder.h"

#include <cmath>
#include <vector>

namespace {

using objects_test::make_part;
using objects_test::Rect;

// One commanded step: activate raises the command, react consumes it, and draw then moves the
// listed parts.
void run_step(hbelt& belt) {
  belt.activate();
  belt.react();
  belt.draw();
}

// The loop leaves the phase at 144 or more, so a wrap falls within the next ten steps of 0.3. For
// example 144.9 becomes 144.9 + 0.3 - 145 = 0.2, while the part still advances exactly 0.3 on that
// step.
TEST(Belt, PhaseWrapsButTheDisplacementStaysTheSpeed) {
  movepart_manager registry;
  hbelt belt(nullptr, 40, 435, 145, 70, 0.3);
  while (belt.traveling() < 144) run_step(belt);
  auto part = make_part(registry, {100, 440, 10, 10});
  belt.add_ppart(part.get());
  bool wrapped = false;
  for (int step = 0; step < 10; ++step) {
    double before = part->actual_precision_first_xpos();
    double phase_before = belt.traveling();
    run_step(belt);
    EXPECT_NEAR(part->actual_precision_first_xpos() - before, 0.3, 1e-9) << "step " << step;
    if (belt.traveling() < phase_before) {
      wrapped = true;
      EXPECT_NEAR(belt.traveling(), phase_before + 0.3 - 145, 1e-9);
    }
  }
  EXPECT_TRUE(wrapped);
}

// The first react consumes the command and the phase ends at one speed, 0.5. The second react has
// no command, and the draw after it moves nothing, so draw acts on the latest react only.
TEST(Belt, StepWithoutCommandKeepsThePhaseAndMovesNothing) {
  movepart_manager registry;
  hbelt belt(nullptr, 0, 0, 100, 20, 0.5);
  auto part = make_part(registry, {10, 5, 5, 5});
  belt.add_ppart(part.get());
  belt.activate();
  EXPECT_EQ(belt.is_activing(), 1);
  belt.react();
  EXPECT_EQ(belt.is_activing(), 0);
  belt.react();
  belt.draw();
  EXPECT_EQ(belt.traveling(), 0.5);
  EXPECT_EQ(part->actual_precision_first_xpos(), 10);
}

// left is the part's left edge; moved says whether one step at speed 1 should push it by one
// pixel.
struct SpanCase {
  const char* label;
  double left;
  bool moved;
};

// A belt from x = 40 over 100 pixels.
const SpanCase span_cases[] = {
    {"left edge at x", 40, true},
    {"left edge at x + length", 140, true},
    {"left edge one pixel past x + length", 141, false},
    {"left edge one pixel before x", 39, false},
    {"fraction truncated onto x + length", 140.9, true},
};

// The expected rule is that the truncated left edge lies in [x, x + length], both ends included.
// So 140.9 truncates to 140 and moves, while 141 and 39 stay put.
TEST(Belt, MovesOnlyThePartsWhoseLeftEdgeLiesOverIt) {
  for (const SpanCase& c : span_cases) {
    movepart_manager registry;
    hbelt belt(nullptr, 40, 0, 100, 20, 1.0);
    auto part = make_part(registry, {c.left, 5, 5, 5});
    belt.add_ppart(part.get());
    run_step(belt);
    EXPECT_EQ(part->actual_precision_first_xpos(), c.left + (c.moved ? 1 : 0)) << c.label;
  }
}

// The obstacle is registered but not listed on the belt, so it stays at 60. It blocks front, whose
// right edge touches it, and front in turn blocks behind. The free part gains one pixel per step,
// and the phase still reaches 5.
TEST(Belt, PartsQueueAgainstAnObstacle) {
  movepart_manager registry;
  hbelt belt(nullptr, 0, 0, 200, 20, 1.0);
  auto front = make_part(registry, {50, 5, 10, 10});
  auto behind = make_part(registry, {40, 5, 10, 10});
  auto obstacle = make_part(registry, {60, 0, 5, 20});
  auto free_part = make_part(registry, {100, 5, 10, 10});
  for (movepart* p : {behind.get(), front.get(), free_part.get()}) belt.add_ppart(p);
  for (int step = 0; step < 5; ++step) run_step(belt);
  EXPECT_EQ(front->actual_first_xpos(), 50);
  EXPECT_EQ(behind->actual_first_xpos(), 40);
  EXPECT_EQ(free_part->actual_first_xpos(), 105);
  EXPECT_EQ(belt.traveling(), 5);
}

// add_ppart keeps duplicates, so a is listed twice. Removing a drops its first entry only, and
// removing a part never added leaves the list unchanged.
TEST(Belt, RemovingAPartTakesOnlyItsFirstEntryAndIgnoresUnlistedOnes) {
  movepart_manager registry;
  belt belt(nullptr, 0, 0, 100, 20, 1.0);
  auto a = make_part(registry, {0, 0, 1, 1});
  auto b = make_part(registry, {5, 0, 1, 1});
  auto unlisted = make_part(registry, {10, 0, 1, 1});
  belt.add_ppart(a.get());
  belt.add_ppart(b.get());
  belt.add_ppart(a.get());

  belt.supp_ppart(unlisted.get());
  EXPECT_EQ(belt.part_list(), (std::list<movepart*>{a.get(), b.get(), a.get()}));
  belt.supp_ppart(a.get());
  EXPECT_EQ(belt.part_list(), (std::list<movepart*>{b.get(), a.get()}));
  belt.supp_all_ppart();
  EXPECT_TRUE(belt.part_list().empty());
}

// unreact cancels the step just taken, and a react without a command makes the next redraw move
// nothing. Only a fresh activate-then-react pair gives redraw its one-pixel move.
TEST(Belt, RedrawActsOnlyAfterACommandedStep) {
  movepart_manager registry;
  hbelt belt(nullptr, 0, 0, 100, 20, 1.0);
  auto part = make_part(registry, {10, 5, 5, 5});
  belt.add_ppart(part.get());

  belt.activate();
  belt.react();
  belt.unreact();
  belt.redraw();
  EXPECT_EQ(part->actual_first_xpos(), 10) << "after unreact()";

  belt.react();
  belt.redraw();
  EXPECT_EQ(part->actual_first_xpos(), 10) << "after a step without command";

  belt.activate();
  belt.react();
  belt.redraw();
  EXPECT_EQ(part->actual_first_xpos(), 11);
}

// The part's centre sits 40 pixels right of the anchor (200, 200). One commanded step turns it a
// quarter turn to (200, 240), so the 10-pixel part's corner goes from (235, 195) to (195, 235).
TEST(RotatingPlate, TurnsItsPartsClockwiseByTheSpeed) {
  movepart_manager registry;
  rbelt plate(nullptr, 200, 200, 100, 0, 90);
  auto part = make_part(registry, {235, 195, 10, 10});  // centre (240, 200)
  plate.add_ppart(part.get());

  plate.react();
  plate.redraw();
  EXPECT_EQ(part->actual_first_xpos(), 235) << "no command, no turn";

  plate.activate();
  plate.react();
  plate.redraw();
  EXPECT_EQ(plate.radius(), 90);
  // The centre goes to about (200, 240): a quarter turn clockwise on screen.
  EXPECT_NEAR(part->actual_precision_first_xpos(), 195, 0.01);
  EXPECT_NEAR(part->actual_precision_first_ypos(), 235, 0.01);
}

}  // namespace
