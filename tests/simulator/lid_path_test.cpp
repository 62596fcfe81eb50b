// The lid's way from the magazine to the suction pad, where the geometry is tight.
#include "line_fixture.h"

namespace {

int top(movepart* part) { return part->actual_first_ypos(); }

TEST_F(LineTest, LowestLidRestsOnTheHalfOutTransferHeadThenDropsOnceItIsIn) {
  movepart* lowest = line->lid_magazine.front();
  cycles(60);
  EXPECT_EQ(top(lowest), 240);
  EXPECT_EQ(top(line->lid_magazine.back()), 200) << "the stack settles lid on lid";
  EXPECT_EQ(line->transfer_head.part_have_link(), nullptr);

  command("RENT", 1);
  cycles(50);
  EXPECT_EQ(top(lowest), 250);
  EXPECT_EQ(top(line->lid_magazine.back()), 210);
}

TEST_F(LineTest, LidIsTakenOnlyOnceTheTransferJackIsFullyIn) {
  movepart* lowest = line->lid_magazine.front();
  cycles(60);
  command("RENT", 1);
  cycles(39);
  command("RENT", 0);
  cycles(20);
  // One pixel out the jack already leaves the lid room to drop to 250.
  ASSERT_EQ(top(lowest), 250);
  ASSERT_EQ(lowest->actual_first_xpos(), 301);
  EXPECT_EQ(input("te"), 0);
  EXPECT_EQ(line->transfer_head.part_have_link(), nullptr);

  command("RENT", 1);
  cycles(2);
  EXPECT_EQ(input("te"), 1);
  EXPECT_EQ(line->transfer_head.part_have_link(), lowest);
  EXPECT_EQ(line->lid_magazine.size(), 4u);
  EXPECT_EQ(log.str(), "") << "the pick-up writes no line";
}

TEST_F(LineTest, LidFallingOntoTheRetractedHeadIsTakenOnlyAt250) {
  movepart* lowest = line->lid_magazine.front();
  command("RENT", 1);
  int ran = cycles_until(
      [&] {
        EXPECT_TRUE(line->transfer_head.part_have_link() == nullptr || top(lowest) == 250)
            << "taken at y = " << top(lowest);
        return line->transfer_head.part_have_link() == lowest;
      },
      200);
  EXPECT_GE(ran, 0);
}

TEST_F(LineTest, PushedOutLidMovesWithTheTransferHead) {
  push_lid_under_pad();
  movepart* lid = line->transfer_head.part_have_link();
  ASSERT_NE(lid, nullptr);
  EXPECT_EQ(lid->actual_first_xpos(), 386);
  EXPECT_EQ(top(lid), 250);
}

// The pad must stop one pixel above the lid: touching it, it takes the lid but cannot
// lift it, since the carried lid moves first into the pad's old place.
struct PadCase {
  int steps;
  bool handed_over;
  bool lifts;
};

class PadPlacement : public LineTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadPlacement, HandOverNeedsThePadOnePixelAboveTheLid) {
  const PadCase c = GetParam();
  push_lid_under_pad();
  movepart* lid = line->transfer_head.part_have_link();
  lower_pad(c.steps);
  command("ASPI", 1);
  cycles(2);
  EXPECT_EQ(line->suction_head.part_have_link() == lid, c.handed_over);
  EXPECT_EQ(input("vide"), c.handed_over ? 1 : 0);
  const std::string handover = "cap a ete decouple de poussoir_vt\ncap a ete couple a poussoir_vv\n";
  EXPECT_EQ(log.str(), c.handed_over ? handover : "");

  command("MONV", 1);
  cycles(5);
  EXPECT_EQ(top(lid) < 250, c.lifts);
}

INSTANTIATE_TEST_SUITE_P(Steps, PadPlacement,
                         ::testing::Values(PadCase{13, false, false}, PadCase{14, true, true},
                                           PadCase{15, true, false}, PadCase{30, true, false}));

// Lowered too far, the pad stops on the lid: the jack's further steps are refused. Suction
// then takes the lid touching the pad, and a carried part moves before its carrier, so
// the lid would rise into the pad and the head is held both ways for as long as suction
// holds. Suction off lets the lid go and the head rises.
TEST_F(LineTest, PadLoweredOntoTheLidHoldsTheHeadUntilSuctionStops) {
  push_lid_under_pad();
  movepart* lid = line->transfer_head.part_have_link();
  lower_pad(30);
  EXPECT_EQ(line->suction_head.actual_last_ypos(), top(lid)) << "the pad rests on the lid";
  EXPECT_EQ(input("vb"), 0);
  command("ASPI", 1);
  cycles(1);
  ASSERT_EQ(line->suction_head.part_have_link(), lid);
  const int pad = line->suction_head.actual_last_ypos();
  for (const char* way : {"MONV", "DESV"}) {
    command(way, 1);
    cycles(50);
    command(way, 0);
    EXPECT_EQ(line->suction_head.actual_last_ypos(), pad) << way;
    EXPECT_EQ(top(lid), 250) << way;
  }
  EXPECT_EQ(input("vh"), 0);
  EXPECT_EQ(input("vb"), 0);

  command("ASPI", 0);
  command("MONV", 1);
  cycles(40);
  EXPECT_EQ(input("vh"), 1);
  EXPECT_EQ(line->dropped_lid, lid);
  EXPECT_EQ(top(lid), 250) << "let go, the lid stays on the transfer head";
}

TEST_F(LineTest, PvDownReleasesTheLidWhateverAspiSays) {
  push_lid_under_pad();
  lower_pad(14);
  command("ASPI", 1);
  cycles(1);
  movepart* lid = line->suction_head.part_have_link();
  ASSERT_NE(lid, nullptr);
  atelier.pv_button->value(1);
  cycles(1);
  EXPECT_EQ(line->suction_head.part_have_link(), nullptr);
  EXPECT_EQ(line->dropped_lid, lid);
  EXPECT_EQ(input("vide"), 0);
  EXPECT_NE(log.str().find("cap a ete decouple de poussoir_vv\n"), std::string::npos);
  atelier.pv_button->value(0);
}

TEST_F(LineTest, LidFeedIsRefusedWhileTheTopOfTheMagazineIsTaken) {
  click(atelier.couvercle_button);
  cycles(1);
  ASSERT_EQ(line->lid_magazine.size(), 6u);
  movepart* added = line->lid_magazine.back();
  int ran = cycles_until([&] { return top(added) == 59; }, 50);
  ASSERT_GE(ran, 0);
  click(atelier.couvercle_button);
  cycles(1);
  EXPECT_EQ(line->lid_magazine.size(), 6u) << "(301, 59) is still covered";
  ASSERT_EQ(top(added), 60);
  click(atelier.couvercle_button);
  cycles(1);
  EXPECT_EQ(line->lid_magazine.size(), 7u);
}

}  // namespace
