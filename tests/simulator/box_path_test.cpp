// A box's way along the line: feed, transfer, glue, lid, removal, and the operator's
// intervention.
#include "line_fixture.h"

#include <functional>
#include <sstream>
#include <utility>

namespace {

// The part's leftmost x. The feed-point tests compare it with 69 and 109, and the glue tests
// compare it with 261 and 380.
int left(movepart* part) { return part->actual_first_xpos(); }

TEST_F(LineTest, BoxFeedIsRefusedWhileEitherFeedPointIsCovered) {
  click(atelier.piece_button);
  click(atelier.piece_button);
  cycles(2);
  ASSERT_EQ(line->feed_belt.part_list().size(), 1u) << "the second click found (69, 480) covered";
  movepart* first = line->feed_belt.part_list().front();

  command("MTA", 1);
  // The first box must pass x = 69 within 500 cycles. Only then does the next click test the
  // second feed point, 109, on its own.
  ASSERT_GE(cycles_until([&] { return left(first) > 69; }, 500), 0);
  click(atelier.piece_button);
  cycles(1);
  EXPECT_EQ(line->feed_belt.part_list().size(), 1u) << "(109, 480) is still covered";

  // Once the left edge is past 109, both feed points are clear, so the same click now adds a
  // second box.
  ASSERT_GE(cycles_until([&] { return left(first) > 109; }, 500), 0);
  click(atelier.piece_button);
  cycles(1);
  EXPECT_EQ(line->feed_belt.part_list().size(), 2u);
}

TEST_F(LineTest, BoxChangesBeltWhenItsRightEdgeReaches230) {
  click(atelier.piece_button);
  cycles(1);
  movepart* box = line->feed_belt.part_list().front();
  command("MTA", 1);
  // An empty feed belt means the box was handed to the main belt. The log shows that hand-over
  // happened exactly once.
  ASSERT_GE(cycles_until([&] { return line->feed_belt.part_list().empty(); }, 1000), 0);
  EXPECT_EQ(log.str(), "TRANSFERT\n");
  ASSERT_EQ(line->main_belt.part_list().size(), 1u);
  EXPECT_EQ(line->main_belt.part_list().front(), box);
  EXPECT_EQ(box->actual_last_xpos(), 231) << "moved one pixel on by the hand-over";
  EXPECT_EQ(input("pp"), 1);
}

TEST_F(LineTest, BoxLeavesTheLineWhenItsLeftEdgeReaches556) {
  box_on_main_belt_at(555);
  command("MT", 1);
  ASSERT_GE(cycles_until([&] { return line->main_belt.part_list().empty(); }, 20), 0);
  // Placing the box on the main belt already logs TRANSFERT, so the removal adds only "
  // DESTRUCTION", with its leading blank.
  EXPECT_EQ(log.str(), "TRANSFERT\n DESTRUCTION\n");
  EXPECT_EQ(line->part_registry.busy_position(580, 470), 0) << "the box was deleted";
}

TEST_F(LineTest, GlueIsLaidOnTheFirstBoxUnderTheNozzleAndColleFollowsIt) {
  movepart* box = box_on_main_belt_at(250);
  command("DEPOSE", 1);
  command("MT", 1);
  int before = cycles_until([&] { return box->part_have_link() != nullptr; }, 200);
  // A count above zero shows the box had no strip when it was placed, so the strip comes from the
  // deposit under MT.
  ASSERT_GT(before, 0);
  movepart* strip = box->part_have_link();
  EXPECT_EQ(left(box), 261) << "the first place where the box spans x = 310";
  // The strip starts five pixels inside the box: 261 + 5 = 266.
  EXPECT_EQ(left(strip), 266);
  EXPECT_EQ(strip->actual_first_ypos(), 327);
  // Set after the deposit cycle's publish: a controller takes it with the next cycle.
  EXPECT_EQ(input("colle"), 0);
  cycles(1);
  EXPECT_EQ(input("colle"), 1);
  EXPECT_EQ(log.str(), "TRANSFERT\nPREPARATION COLLE\n");

  cycles(10);
  EXPECT_EQ(input("colle"), 1) << "the glued box under the nozzle keeps colle";
  // Clearing DEPOSE drops colle within two cycles, even with the glued box still under the nozzle.
  // The log gains no new line.
  command("DEPOSE", 0);
  cycles(2);
  EXPECT_EQ(input("colle"), 0);
  EXPECT_EQ(log.str(), "TRANSFERT\nPREPARATION COLLE\n");
}

TEST_F(LineTest, BoxPassingTheNozzleWithoutDeposeGetsNoGlue) {
  movepart* box = box_on_main_belt_at(250);
  command("MT", 1);
  // Sixty cycles carry the box from 250 past the nozzle. Without DEPOSE, no strip is linked and
  // colle reads 0 at the end.
  cycles(60);
  EXPECT_EQ(box->part_have_link(), nullptr);
  EXPECT_EQ(input("colle"), 0);
}

// The lid waits on the raised pad while a box comes under the suction head.
class LidOverBox : public LineTest {
 protected:
  // Pushes a lid out of the magazine, lowers the pad by 14 and switches suction on. It then runs
  // MONV for 24 cycles and RENT for 85, with each command cleared after its count. ASPI stays at
  // 1, so the returned link is the lid hanging on the suction head, or null when the hand-over
  // failed.
  movepart* lid_on_raised_pad() {
    push_lid_under_pad();
    lower_pad(14);
    command("ASPI", 1);
    cycles(1);
    command("MONV", 1);
    cycles(24);
    command("MONV", 0);
    command("RENT", 1);
    cycles(85);
    command("RENT", 0);
    return line->suction_head.part_have_link();
  }
};

TEST_F(LidOverBox, LidReleasedOnGlueIsGluedAndLeavesWithTheBox) {
  movepart* lid = lid_on_raised_pad();
  ASSERT_NE(lid, nullptr);
  movepart* box = box_on_main_belt_at(250);
  command("DEPOSE", 1);
  command("MT", 1);
  // Suction is released once the glued box's left edge is at 380 or beyond. The box → strip → lid
  // chain is then checked after one cycle.
  ASSERT_GE(cycles_until([&] { return left(box) >= 380; }, 1000), 0);
  command("ASPI", 0);
  cycles(1);
  ASSERT_NE(box->part_have_link(), nullptr);
  EXPECT_EQ(box->part_have_link()->part_have_link(), lid);
  EXPECT_EQ(line->dropped_lid, nullptr);
  // Kept at release time, so it can be compared with the height where the lid hung.
  int lid_top = lid->actual_first_ypos();

  ASSERT_GE(cycles_until([&] { return line->main_belt.part_list().empty(); }, 1000), 0);
  EXPECT_EQ(log.str(),
            "cap a ete decouple de poussoir_vt\ncap a ete couple a poussoir_vv\n"
            "TRANSFERT\nPREPARATION COLLE\ncap a ete decouple de poussoir_vv\n"
            "ENCOLLAGE !\n DESTRUCTION\n");
  EXPECT_EQ(lid_top, 226) << "glued where it hung, not laid onto the strip";
  EXPECT_EQ(input("colle"), 0) << "the box left the nozzle: colle falls back with DEPOSE still at 1";
}

// A glued lid stays the strip's: a second lid released over it stays loose, and the
// first leaves with its box instead of lingering as an invisible obstacle.
TEST_F(LidOverBox, SecondLidReleasedOverAGluedLidStaysLoose) {
  movepart* first = lid_on_raised_pad();
  ASSERT_NE(first, nullptr);
  movepart* box = box_on_main_belt_at(250);
  command("DEPOSE", 1);
  command("MT", 1);
  ASSERT_GE(cycles_until([&] { return left(box) >= 380; }, 1000), 0);
  command("MT", 0);
  command("DEPOSE", 0);
  command("ASPI", 0);
  cycles(1);
  movepart* strip = box->part_have_link();
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->part_have_link(), first);

  // A second lid on the suction head, as a second hand-over leaves it, over the same box.
  movepart* second = new movepart();
  second->define(line->part_registry, line->window(), line->background());
  second->add(381, 150, 48, 10, FL_RED);
  line->suction_head.link(second);
  // One cycle on and one off releases the second lid over the strip that already holds the first.
  command("ASPI", 1);
  cycles(1);
  command("ASPI", 0);
  cycles(1);
  EXPECT_EQ(strip->part_have_link(), first);
  EXPECT_EQ(line->dropped_lid, second);
  const std::string written = log.str();
  // find and rfind agree only when the text occurs at most once. Here that means the second
  // release logged no second ENCOLLAGE.
  EXPECT_EQ(written.find("ENCOLLAGE !"), written.rfind("ENCOLLAGE !")) << written;

  // One pixel inside the first lid's top-left corner, taken before the run. The spot can then be
  // checked after the box has left.
  const int first_x = first->actual_first_xpos() + 1;
  const int first_y = first->actual_first_ypos() + 1;
  command("MT", 1);
  ASSERT_GE(cycles_until([&] { return line->main_belt.part_list().empty(); }, 2000), 0);
  EXPECT_EQ(line->part_registry.busy_position(first_x, first_y), 0) << "the first lid left with its box";
  EXPECT_EQ(line->dropped_lid, second);
}

// Records what a controller reads at the announcement of the cycle in which a log line
// is written: the line is flushed in mid-cycle, after that cycle's inputs_go().
class MidCycleProbe : public std::stringbuf {
 public:
  explicit MidCycleProbe(std::function<void()> at_line) : at_line(std::move(at_line)) {}

 protected:
  // Runs whenever the stream is flushed, which happens as each log line leaves. Returning 0
  // reports a successful sync, so the stream stays usable. The text still accumulates in the
  // string buffer.
  int sync() override {
    at_line();
    return 0;
  }

 private:
  std::function<void()> at_line;
};

TEST_F(LidOverBox, ColleOfTheDepositCycleIsAnnouncedByTheNextCycle) {
  ASSERT_NE(lid_on_raised_pad(), nullptr);
  movepart* box = box_on_main_belt_at(270);
  ASSERT_EQ(input("colle"), 0) << "the controller is up to date before the deposit cycle";
  int colle_announced = -1;
  // At each flushed line, if the controller takes a fresh announcement, its colle value is kept.
  // The value stays -1 if none came.
  MidCycleProbe probe([&] {
    if (controller->receive() == 1) colle_announced = controller->input_is_set("colle");
  });
  std::ostream& log_stream = log;
  // The log is routed through the probe for one cycle only. It is restored before anything else
  // writes, so the stream never points at the probe after the probe is destroyed.
  std::streambuf* kept = log_stream.rdbuf(&probe);
  // The lid's release logs a line before the deposit, in the same cycle.
  command("DEPOSE", 1);
  command("ASPI", 0);
  cycles(1);
  log_stream.rdbuf(kept);
  EXPECT_NE(box->part_have_link(), nullptr) << "glue laid in the cycle that took DEPOSE";
  EXPECT_EQ(colle_announced, 0) << "that cycle's announcement came before the deposit";
  // The following cycle's announcement is the first to carry the deposit.
  cycles(1);
  EXPECT_EQ(input("colle"), 1);
}

TEST_F(LidOverBox, LidReleasedOverABoxWithoutGlueFallsOntoItAndStaysBehind) {
  movepart* lid = lid_on_raised_pad();
  ASSERT_NE(lid, nullptr);
  movepart* box = box_on_main_belt_at(380);
  command("ASPI", 0);
  cycles(1);
  EXPECT_EQ(line->dropped_lid, lid);
  EXPECT_EQ(log.str().find("ENCOLLAGE"), std::string::npos);
  // The released lid falls until its bottom edge reaches 330, resting on the box.
  ASSERT_GE(cycles_until([&] { return lid->actual_last_ypos() == 330; }, 200), 0);
  int lid_left = left(lid);
  command("MT", 1);
  cycles(40);
  // The box moves on under MT while the lid's left edge stays where it landed.
  EXPECT_EQ(left(lid), lid_left) << "a loose lid does not travel with the box";
  EXPECT_GT(left(box), 380);
}

TEST_F(LidOverBox, LooseLidHangsWhileSuctionIsOn) {
  movepart* lid = lid_on_raised_pad();
  command("ASPI", 0);
  cycles(1);
  ASSERT_EQ(line->dropped_lid, lid);
  int hung = lid->actual_first_ypos();
  command("ASPI", 1);
  // Ten cycles with suction on leave the lid where it hung. Ten cycles with suction off lower it
  // by ten, one pixel per cycle.
  cycles(10);
  EXPECT_EQ(lid->actual_first_ypos(), hung);
  command("ASPI", 0);
  cycles(10);
  EXPECT_EQ(lid->actual_first_ypos(), hung + 10);
}

// The retracted transfer head holds the magazine's lowest lid, on which the stack rests:
// held as an operator holds the button, "interv." must not take the stock lid after lid.
TEST_F(LidOverBox, InterventionHeldClearsHeadsAndBeltsButLeavesTheMagazineWhole) {
  movepart* lid = lid_on_raised_pad();
  ASSERT_NE(lid, nullptr);
  // Fifteen cycles of RENT bring the transfer head back to take the magazine's next lid.
  command("RENT", 1);
  cycles(15);
  command("RENT", 0);
  movepart* lowest = line->transfer_head.part_have_link();
  ASSERT_NE(lowest, nullptr) << "the next lid was taken";
  // One box on each belt and a lid on the suction head, so the intervention has something to clear
  // at every station.
  box_on_main_belt_at(200);
  click(atelier.piece_button);
  cycles(1);
  // The magazine's count plus the lid the transfer head holds. The same sum after the release
  // shows that no lid was taken from the stock.
  const std::size_t stock = line->lid_magazine.size() + 1;

  atelier.interv_button->value(1);
  cycles(100);
  atelier.interv_button->value(0);
  EXPECT_EQ(line->suction_head.part_have_link(), nullptr);
  EXPECT_TRUE(line->feed_belt.part_list().empty());
  EXPECT_TRUE(line->main_belt.part_list().empty());
  EXPECT_EQ(line->part_registry.busy_position(75, 470), 0);
  EXPECT_EQ(line->part_registry.busy_position(410, 222), 1) << "the raised pad itself stays";
  // One more cycle after the button is let go, before the magazine and the head are checked.
  cycles(1);
  EXPECT_EQ(line->lid_magazine.size() + 1, stock);
  EXPECT_EQ(line->transfer_head.part_have_link(), lowest) << "the lowest lid is taken again where it stood";
  EXPECT_EQ(lowest->actual_first_ypos(), 250);
}

TEST_F(LineTest, InterventionDeletesTheLidPushedOutOfTheMagazine) {
  push_lid_under_pad();
  // Counted after the push, so an unchanged count shows the pushed-out lid was deleted rather than
  // returned to the magazine.
  const std::size_t stock = line->lid_magazine.size();
  atelier.interv_button->value(1);
  cycles(1);
  atelier.interv_button->value(0);
  EXPECT_EQ(line->transfer_head.part_have_link(), nullptr);
  EXPECT_EQ(line->part_registry.busy_position(410, 255), 0) << "the pushed-out lid is gone";
  EXPECT_EQ(line->lid_magazine.size(), stock);
}

TEST_F(LidOverBox, InterventionDeletesTheDroppedLid) {
  movepart* first = lid_on_raised_pad();
  command("ASPI", 0);
  cycles(1);
  ASSERT_EQ(line->dropped_lid, first);
  // Kept before the intervention, so the registry can be asked about the lid's last place once it
  // is gone.
  int first_top = first->actual_first_ypos();
  atelier.interv_button->value(1);
  cycles(1);
  atelier.interv_button->value(0);
  EXPECT_EQ(line->dropped_lid, nullptr);
  EXPECT_EQ(line->part_registry.busy_position(410, first_top), 0);
}

}  // namespace
