// What one cycle takes from the controller and the operator, and when the run ends.
#include "line_fixture.h"

#include "signals.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

namespace {

// With the clock at 5000 the first cycle reads 0, since no change of second has been seen yet;
// moving the clock to 5001 gives that first change, and timer10t reads 1 after the next cycle.
TEST_F(LineTest, Timer10tReadsOneFromTheFirstChangeOfTheSeconds) {
  test_seconds = 5000;
  state = cycle_state([] { return test_seconds; }, log);
  cycles(1);
  EXPECT_EQ(input("timer10t"), 0) << "the first, partial second";
  test_seconds = 5001;
  cycles(1);
  EXPECT_EQ(input("timer10t"), 1);
}

// The clock stays at 7002 while TIMER10 is set for two cycles and then cleared for one. The
// timeline then pins the edges after the command is last seen: 0 at 7003 and still at 7012, 1 from
// 7013, and still 1 at 7020.
TEST_F(LineTest, Timer10CommandActsOneCycleLateAndRunsTenToElevenSeconds) {
  test_seconds = 7000;
  state = cycle_state([] { return test_seconds; }, log);
  test_seconds = 7002;
  command("TIMER10", 1);
  cycles(1);
  EXPECT_EQ(input("timer10t"), 1) << "the command is taken after this cycle's inputs";
  cycles(1);
  EXPECT_EQ(input("timer10t"), 0);
  command("TIMER10", 0);
  cycles(1);  // the last cycle that still sees the command, in second 7002
  // Each entry sets the clock to its second and runs one cycle before timer10t is checked, so the
  // entries must stay in rising order.
  struct {
    long second;
    int expected;
  } const timeline[] = {{7003, 0}, {7012, 0}, {7013, 1}, {7020, 1}};
  for (const auto& at : timeline) {
    test_seconds = at.second;
    cycles(1);
    EXPECT_EQ(input("timer10t"), at.expected) << "second " << at.second;
  }
}

// The value written to every listed output, and whether the parts are expected to leave the
// positions the test compares against.
struct ValueCase {
  int value;
  bool acts;
};

class CommandValue : public LineTest, public ::testing::WithParamInterface<ValueCase> {};

// Each listed output gets the same value. After ten cycles every head and the box are compared
// with fixed positions (transfer at 255, box at 50), and only the value 1 is expected to move
// them.
TEST_P(CommandValue, OnlyTheExactValueOneCommands) {
  const ValueCase c = GetParam();
  // A box is put on the feed belt first, so that MTA has something to carry; one cycle later it is
  // the front of the belt's list.
  click(atelier.piece_button);
  cycles(1);
  movepart* box = line->feed_belt.part_list().front();
  for (const char* output : {"SORT", "DESV", "DESP", "BZ1", "BZ2", "BZ3", "MTA", "MT"})
    command(output, c.value);
  cycles(10);
  EXPECT_EQ(line->transfer_head.actual_first_xpos() != 255, c.acts);
  EXPECT_EQ(line->suction_head.actual_first_ypos() != 210, c.acts);
  EXPECT_EQ(line->press_head.actual_first_ypos() != 215, c.acts);
  EXPECT_EQ(line->station_1.head_above.actual_first_ypos() != 435, c.acts);
  EXPECT_EQ(line->station_3.head_below.actual_first_ypos() != 500, c.acts);
  EXPECT_EQ(box->actual_first_xpos() != 50, c.acts);
}

// Zero, 2 and -1 check that neither zero, a larger value nor a negative one counts as a command.
INSTANTIATE_TEST_SUITE_P(Values, CommandValue,
                         ::testing::Values(ValueCase{1, true}, ValueCase{0, false},
                                           ValueCase{2, false}, ValueCase{-1, false}));

// With RENT and SORT both set for five cycles, the transfer jack is expected to stay at 255 and
// neither te nor ts reads 1.
TEST_F(LineTest, RentAndSortTogetherLeaveTheTransferJackStill) {
  command("RENT", 1);
  command("SORT", 1);
  cycles(5);
  EXPECT_EQ(line->transfer_head.actual_first_xpos(), 255);
  EXPECT_EQ(input("te"), 0);
  EXPECT_EQ(input("ts"), 0);
}

// After one cycle with BZ2 set, b2e still reads 1. After 25 more, b2s is 1, b2e is 0, and station
// 1's pair still reads b1e 1 and b1s 0. After BZ2 is cleared, 26 cycles bring b2e back to 1.
TEST_F(LineTest, StationJacksAreReportedAsPairs) {
  command("BZ2", 1);
  cycles(1);
  EXPECT_EQ(input("b2e"), 1) << "inputs are taken before the step";
  cycles(25);
  EXPECT_EQ(input("b2s"), 1);
  EXPECT_EQ(input("b2e"), 0);
  EXPECT_EQ(input("b1e"), 1);
  EXPECT_EQ(input("b1s"), 0);
  command("BZ2", 0);
  cycles(26);
  EXPECT_EQ(input("b2e"), 1) << "the springs brought both jacks back";
}

// Each button is held for one cycle and then released, so any reading can come only from the
// button under test.
TEST_F(LineTest, HeldOperatorButtonsAreReportedAsTheirInputs) {
  const struct {
    Fl_Button* button;
    const char* input;
  } buttons[] = {{atelier.init_button, "init"}, {atelier.dc_button, "dc"},
                 {atelier.ac_button, "ac"}, {atelier.atu_button, "atu"}};
  for (const auto& b : buttons) {
    b.button->value(1);
    cycles(1);
    EXPECT_EQ(input(b.input), 1) << b.input;
    b.button->value(0);
    cycles(1);
    EXPECT_EQ(input(b.input), 0) << b.input;
  }
}

// Two clicks are queued before a single cycle. The lid click is taken first and the magazine reads
// 6; the piece click only lands on the feed belt in the following cycle.
TEST_F(LineTest, OneClickIsTakenPerCycle) {
  click(atelier.couvercle_button);
  click(atelier.piece_button);
  cycles(1);
  EXPECT_EQ(line->lid_magazine.size(), 6u);
  EXPECT_TRUE(line->feed_belt.part_list().empty()) << "the second click waits for the next cycle";
  cycles(1);
  EXPECT_EQ(line->feed_belt.part_list().size(), 1u);
}

// With quit clicked, simulation_cycle returns false, yet that cycle still announces its inputs to
// the controller, and the SORT-driven jack steps from 255 to 256.
TEST_F(LineTest, QuitLetsItsCycleRunToTheEnd) {
  command("SORT", 1);
  click(atelier.quit_button);
  EXPECT_FALSE(simulation_cycle(*line, *station, *server, state));
  EXPECT_EQ(controller->receive(), 1) << "the inputs of the quitting cycle were announced";
  EXPECT_EQ(line->transfer_head.actual_first_xpos(), 256) << "the jack took its step";
}

// A hidden window makes simulation_cycle return false before any input cycle is announced, so
// receive gives 0 and the jack stays at 255.
TEST_F(LineTest, HiddenWindowEndsTheRunBeforeAnythingIsDone) {
  command("SORT", 1);
  atelier.window->hide();
  EXPECT_FALSE(simulation_cycle(*line, *station, *server, state));
  EXPECT_EQ(controller->receive(), 0) << "no input cycle was announced";
  EXPECT_EQ(line->transfer_head.actual_first_xpos(), 255);
}

}  // namespace
