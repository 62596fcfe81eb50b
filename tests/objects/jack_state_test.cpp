/*
 * Checks jack state without a window. activate_out and activate_in set requests, react consumes
 * them and reports whether the position changed, and draw then moves the head, undoing the step
 * when the head is blocked. Single-acting jacks spring back whenever they are not commanded out.
 * Each test builds its own registry so heads meet only the parts it makes.
 */
#include <gtest/gtest.h>

#include "part_builder.h"

#include <functional>
#include <vector>

namespace {

using objects_test::make_part;

// A jack without a window: it moves its head but paints nothing.
djack make_djack(movepart* head, int stroke, double out_speed, double initial) {
  // Builds a djack with the given stroke, out speed and initial position; the in speed is 1.0.
  return djack(nullptr, 0, 0, stroke, 10, 20, 4, out_speed, 1.0, head, initial);
}

// Two opposite requests cancel: react returns 0 and clears both. The jack stays at 5, so a later
// in request alone moves it and returns 1.
TEST(Djack, BothCommandsOrNoneHoldTheJack) {
  movepart_manager registry;
  auto head = make_part(registry, {0, 0, 5, 5});
  djack jack = make_djack(head.get(), 20, 1.0, 5);
  jack.activate_out();
  jack.activate_in();
  EXPECT_EQ(jack.is_out_activing(), 1);
  EXPECT_EQ(jack.is_in_activing(), 1);
  EXPECT_EQ(jack.react(), 0);
  EXPECT_EQ(jack.is_out_activing(), 0) << "react clears the requests";
  EXPECT_EQ(jack.is_in_activing(), 0);
  EXPECT_EQ(jack.react(), 0);
  jack.activate_in();
  EXPECT_EQ(jack.react(), 1) << "the jack was still at 5";
}

// From 1.5 with in speed 0.75, two uncommanded reacts bring the jack to 0 and return 1 each. A
// third react returns 0 once the in stop is reached, and an out request moves it again.
TEST(Sjack, SpringsBackWhenNotCommandedUntilFullyIn) {
  movepart_manager registry;
  auto head = make_part(registry, {0, 0, 5, 5});
  sjack jack(nullptr, 0, 0, 20, 10, 20, 4, 1.0, 0.75, head.get(), 1.5);
  jack.activate_in();  // no effect on a single-acting jack
  EXPECT_EQ(jack.react(), 1);
  EXPECT_EQ(jack.react(), 1);
  EXPECT_EQ(jack.in_stop(), 1);
  EXPECT_EQ(jack.react(), 0);
  jack.activate_out();
  EXPECT_EQ(jack.react(), 1);
  EXPECT_EQ(jack.in_stop(), 0);
}

struct StrokeCase {
  const char* label;
  int stroke;
  double out_speed;
  int steps_to_out_stop;
};

// The last step is capped at the stroke. Speed 3 over 10 gives 3, 6, 9, 10, which is four steps;
// speed 0.3 over 1 gives 0.3, 0.6, 0.9, 1, also four.
const StrokeCase stroke_cases[] = {
    {"speed dividing the stroke", 25, 1.0, 25},
    {"speed not dividing the stroke is capped at it", 10, 3.0, 4},
    {"fractional speed", 1, 0.3, 4},
};

TEST(Jacks, ReachTheOutStopExactlyAtTheStroke) {
  for (const StrokeCase& c : stroke_cases) {
    movepart_manager registry;
    auto head = make_part(registry, {0, 0, 5, 5});
    djack jack = make_djack(head.get(), c.stroke, c.out_speed, 0);
    int steps = 0;
    // The 1000-step guard ends the loop if the out stop is never reported.
    while (!jack.out_stop() && steps < 1000) {
      jack.activate_out();
      EXPECT_EQ(jack.react(), 1) << c.label;
      ++steps;
    }
    EXPECT_EQ(steps, c.steps_to_out_stop) << c.label;
    jack.activate_out();
    EXPECT_EQ(jack.react(), 0) << c.label << ": no further than the stroke";
  }
}

struct InStopCase {
  double position;
  int expected;
};

TEST(Jacks, InStopAnswersBelowAThousandthOfAPixel) {
  const InStopCase cases[] = {{0, 1}, {0.0005, 1}, {0.002, 0}, {1, 0}};
  for (const InStopCase& c : cases) {
    djack jack = make_djack(nullptr, 10, 1.0, c.position);
    EXPECT_EQ(jack.in_stop(), c.expected) << "at " << c.position;
  }
  EXPECT_EQ(make_djack(nullptr, 10, 1.0, 9.9995).out_stop(), 1);
  EXPECT_EQ(make_djack(nullptr, 10, 1.0, 9.998).out_stop(), 0);
}

struct VariantCase {
  const char* label;
  std::function<void(movepart*)> extend_one_step;
  int head_dx, head_dy;
};

// One commanded step with out speed 2; the head is expected to move two pixels in the jack's
// direction.
template <class Jack> void step_out(Jack jack) {
  jack.activate_out();
  jack.react();
  jack.draw();
}

const std::vector<VariantCase>& variant_cases() {
  static const std::vector<VariantCase> cases = {
      {"rdjack", [](movepart* h) { step_out(rdjack(nullptr, 0, 0, 20, 10, 20, 4, 2, 1, h, 0)); }, 2, 0},
      {"ldjack", [](movepart* h) { step_out(ldjack(nullptr, 0, 0, 20, 10, 20, 4, 2, 1, h, 0)); }, -2, 0},
      {"bdjack", [](movepart* h) { step_out(bdjack(nullptr, 0, 0, 20, 10, 20, 4, 2, 1, h, 0)); }, 0, 2},
      {"tdjack", [](movepart* h) { step_out(tdjack(nullptr, 0, 0, 20, 10, 20, 4, 2, 1, h, 0)); }, 0, -2},
      {"rsjack", [](movepart* h) { step_out(rsjack(nullptr, 0, 0, 20, 10, 20, 4, 2, 1, h)); }, 2, 0},
      {"lsjack", [](movepart* h) { step_out(lsjack(nullptr, 0, 0, 20, 10, 20, 4, 2, 1, h)); }, -2, 0},
      {"bsjack", [](movepart* h) { step_out(bsjack(nullptr, 0, 0, 20, 10, 20, 4, 2, 1, h, 0)); }, 0, 2},
      {"tsjack", [](movepart* h) { step_out(tsjack(nullptr, 0, 0, 20, 10, 20, 4, 2, 1, h)); }, 0, -2},
  };
  return cases;
}

TEST(JackVariants, PushTheHeadInTheirDirectionOfTravel) {
  for (const VariantCase& c : variant_cases()) {
    movepart_manager registry;
    auto head = make_part(registry, {100, 100, 5, 5});
    c.extend_one_step(head.get());
    EXPECT_EQ(head->actual_first_xpos(), 100 + c.head_dx) << c.label;
    EXPECT_EQ(head->actual_first_ypos(), 100 + c.head_dy) << c.label;
  }
}

// The jack steps from 19 to the stroke 20, but draw finds the head against the wall, undoes the
// step and leaves the jack at 19. The head stays at 100, and a further draw moves nothing.
TEST(JackVariants, BlockedHeadUndoesTheStep) {
  movepart_manager registry;
  auto head = make_part(registry, {100, 100, 5, 5});
  auto wall = make_part(registry, {105, 100, 5, 5});
  rdjack jack(nullptr, 0, 0, 20, 10, 20, 4, 1.0, 1.0, head.get(), 19);
  jack.activate_out();
  EXPECT_EQ(jack.react(), 1);
  jack.draw();
  EXPECT_EQ(jack.out_stop(), 0) << "unreact() took the jack back to 19";
  EXPECT_EQ(head->actual_first_xpos(), 100);
  jack.draw();
  EXPECT_EQ(head->actual_first_xpos(), 100) << "after unreact() the step moves nothing";
}

// The step set by react is not consumed by draw, so two draws push the head by two pixels.
TEST(JackVariants, EachDrawWithoutReactRepeatsTheStep) {
  movepart_manager registry;
  auto head = make_part(registry, {100, 100, 5, 5});
  rdjack jack(nullptr, 0, 0, 20, 10, 20, 4, 1.0, 1.0, head.get(), 0);
  jack.activate_out();
  jack.react();
  jack.draw();
  jack.draw();
  EXPECT_EQ(head->actual_first_xpos(), 102);
}

// At 90 degrees the arm end lies 40 pixels below (100, 100), which truncates to 139 with pi as
// 3.1415. A jack built at 360 is already at its out stop.
TEST(RotaryJack, PlacesTheHeadAtTheArmEndWithPiTakenAs3_1415) {
  movepart_manager registry;
  auto head = make_part(registry, {0, 0, 6, 6});
  hrdjack jack(nullptr, 100, 100, 10, 0, 40, 1.0, 1.0, head.get(), 90);
  jack.draw();
  EXPECT_EQ(head->actual_first_xpos(), 100);
  EXPECT_EQ(head->actual_first_ypos(), 139);
  EXPECT_EQ(jack.out_stop(), 0);
  hrdjack full_turn(nullptr, 100, 100, 10, 0, 40, 1.0, 1.0, head.get(), 360);
  EXPECT_EQ(full_turn.out_stop(), 1) << "the end stops are at 0 and 360 degrees";
}

}  // namespace
