// The controller on the simulator's own scene, cycle by cycle in this process: where
// its parts stand when it lets go of them, and the states that need the operator.
#include "line_fixture.h"

#include "controller.h"
#include "faults.h"
#include "printed_text.h"
#include "signals.h"
#include "line_signals.h"

#include <FL/Enumerations.H>

#include <sstream>
#include <string>

namespace {

using namespace automate;
using testsupport::count_of;

class AutomateOnLine : public LineTest {
 protected:
  // One cycle of the line answered by the controller.
  void answered_cycle() {
    controller->receive();
    write_outputs(*controller, automate.cycle(read_inputs(*controller)));
    cycles(1);
  }

  // Cycles until `done`, at most `limit`; false if it never held.
  template <class Predicate> bool run_until(Predicate done, int limit) {
    for (int n = 0; n < limit; ++n) {
      if (done()) return true;
      answered_cycle();
      if (HasFatalFailure()) return false;
    }
    return done();
  }

  bool logged(const std::string& text) const { return log.str().find(text) != std::string::npos; }
  bool said(const std::string& text) const { return said_lines.str().find(text) != std::string::npos; }

  // "DC" held for a few cycles: the jacks are homed and the cycle runs.
  void start() {
    atelier.dc_button->value(1);
    ASSERT_TRUE(run_until([&] { return automate.current_mode() == mode::production; }, 200)) << said_lines.str();
    atelier.dc_button->value(0);
  }

  std::ostringstream said_lines;
  automate::controller automate{said_lines};
};

TEST_F(AutomateOnLine, LidIsLaidOnTheGlueAndThePressStopsJustAboveIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  click(atelier.piece_button);
  movepart* lid = nullptr;
  ASSERT_TRUE(run_until(
      [&] {
        lid = line->suction_head.part_have_link();
        return lid != nullptr;
      },
      3000));
  // Taken one pixel under the pad, as it lay on the transfer head.
  EXPECT_EQ(lid->actual_first_ypos(), 250);
  EXPECT_EQ(lid->actual_first_xpos(), 386);
  ASSERT_TRUE(run_until([&] { return logged("ENCOLLAGE !\n"); }, 2000)) << log.str();
  movepart* box = line->main_belt.part_list().front();
  movepart* strip = box->part_have_link();
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->part_have_link(), lid) << "the lid went onto this box's glue";
  EXPECT_EQ(lid->actual_last_ypos(), strip->actual_first_ypos() - 1) << "laid on the glue, not dropped from above";

  ASSERT_TRUE(run_until([&] { return automate.charts().press().active() == P_MONTEE; }, 3000));
  EXPECT_EQ(input("pb"), 1);
  EXPECT_EQ(line->press_head.actual_last_ypos(), lid->actual_first_ypos() - 2)
      << "the press comes down to one pixel above the lid";
  ASSERT_TRUE(run_until([&] { return logged(" DESTRUCTION\n"); }, 2000)) << log.str();
  EXPECT_EQ(said_lines.str().find("bloquee"), std::string::npos);
  EXPECT_EQ(said_lines.str().find("perdue"), std::string::npos) << said_lines.str();
}

TEST_F(AutomateOnLine, EmptyMagazineIsSaidOnceThenALidAddedCoversTheWaitingBox) {
  for (movepart* lid : line->lid_magazine) delete lid;
  line->lid_magazine.clear();
  ASSERT_NO_FATAL_FAILURE(start());
  click(atelier.piece_button);
  const std::string missing =
      "automate: pas de couvercle sous la ventouse (magasin vide ou panne ventouse): cliquer couvercle\n";
  ASSERT_TRUE(run_until([&] { return said(missing); }, 4000)) << said_lines.str();
  EXPECT_EQ(input("p2ok"), 1) << "the box waits under the suction head";
  ASSERT_TRUE(run_until([&] { return automate.charts().suction().active() == V_ASPIRATION; }, 1000));
  click(atelier.couvercle_button);
  ASSERT_TRUE(run_until([&] { return logged("ENCOLLAGE !\n"); }, 3000)) << log.str() << said_lines.str();
  std::string said_text = said_lines.str();
  EXPECT_EQ(said_text.find(missing), said_text.rfind(missing)) << said_text;
  const std::string released = "cap a ete decouple de poussoir_vv\n";
  EXPECT_EQ(log.str().find(released), log.str().rfind(released)) << "the only lid released is the one glued";
}

TEST_F(AutomateOnLine, AcEndsTheCycleWithTheBoxGoneAndTheNextBoxStillOnTheFeedBelt) {
  ASSERT_NO_FATAL_FAILURE(start());
  click(atelier.piece_button);
  ASSERT_TRUE(run_until([&] { return logged("TRANSFERT\n"); }, 3000));
  click(atelier.piece_button);
  atelier.ac_button->value(1);
  answered_cycle();
  atelier.ac_button->value(0);
  ASSERT_TRUE(run_until([&] { return automate.current_mode() == mode::attente_dc; }, 5000)) << said_lines.str();
  EXPECT_TRUE(logged(" DESTRUCTION\n"));
  EXPECT_TRUE(line->main_belt.part_list().empty());
  EXPECT_EQ(line->feed_belt.part_list().size(), 1u);
  for (int i = 0; i < 20; ++i) answered_cycle();
  controller->receive();
  EXPECT_EQ(read_inputs(*controller).pp, false);
}

// "interv." takes the box off the main belt on its way to the glue station: the running
// belt's time names it lost, and the next box fed is glued.
TEST_F(AutomateOnLine, BoxTakenOffBeforeTheGlueStationIsNamedLostAndTheNextOneIsGlued) {
  ASSERT_NO_FATAL_FAILURE(start());
  click(atelier.piece_button);
  ASSERT_TRUE(run_until([&] { return automate.charts().entry().active() == E_VERS_COLLE; }, 3000));
  atelier.interv_button->value(1);
  answered_cycle();
  atelier.interv_button->value(0);
  ASSERT_TRUE(line->main_belt.part_list().empty());
  const std::string lost =
      "automate: boite perdue a l'etape \"boite vers encollage\": p1ok attendu pendant 440 cycles du tapis en "
      "marche, la suivante peut entrer\n";
  ASSERT_TRUE(run_until([&] { return said(lost); }, 3 * kGlueApproachBeltCycles)) << said_lines.str();
  click(atelier.piece_button);
  ASSERT_TRUE(run_until([&] { return logged("PREPARATION COLLE\n"); }, 3000)) << log.str() << said_lines.str();
  const std::string said_text = said_lines.str();
  EXPECT_EQ(said_text.find(lost), said_text.rfind(lost)) << said_text;
}

// The operator's way out of a lid lost over the glued box: "PV" while the lid is lowered
// onto the glue, then "interv." held, "INIT" and "DC". The line is empty but for its fixed
// parts and the magazine's lids, and the next box gets a lid from the magazine.
TEST_F(AutomateOnLine, LidLostOverTheGluedBoxIsClearedAndTheNextBoxIsCovered) {
  ASSERT_NO_FATAL_FAILURE(start());
  click(atelier.piece_button);
  ASSERT_TRUE(run_until([&] { return automate.charts().suction().active() == V_DESCENTE; }, 5000));
  ASSERT_TRUE(run_until([&] { return line->suction_head.actual_last_ypos() > 260; }, 100));
  const std::size_t stock = line->lid_magazine.size() + (line->transfer_head.part_have_link() != nullptr);
  atelier.pv_button->value(1);
  ASSERT_TRUE(run_until([&] { return automate.current_mode() == mode::defaut; }, 3)) << said_lines.str();
  ASSERT_TRUE(said("couvercle colle en l'air sur la boite sous la ventouse")) << said_lines.str();
  atelier.pv_button->value(0);
  atelier.interv_button->value(1);
  for (int i = 0; i < 60; ++i) answered_cycle();
  atelier.interv_button->value(0);
  answered_cycle();

  const int pad_bottom = line->suction_head.actual_last_ypos();
  for (int y = pad_bottom + 1; y < 370; ++y)
    for (int x = 380; x <= 440; ++x)
      ASSERT_EQ(line->part_registry.busy_position(x, y), 0) << "a part left under the pad at " << x << ", " << y;
  EXPECT_EQ(line->lid_magazine.size() + (line->transfer_head.part_have_link() != nullptr), stock)
      << "the magazine keeps its lids";

  atelier.init_button->value(1);
  answered_cycle();
  atelier.init_button->value(0);
  ASSERT_TRUE(run_until([&] { return automate.current_mode() == mode::attente_dc; }, 500)) << said_lines.str();
  ASSERT_NO_FATAL_FAILURE(start());
  const std::size_t glued_before = log.str().size();
  click(atelier.piece_button);
  ASSERT_TRUE(run_until([&] { return log.str().find("ENCOLLAGE !\n", glued_before) != std::string::npos; }, 5000))
      << log.str() << said_lines.str();
}

// The line's own 10-second timer, on the clock these tests set: a transfer jack that
// runs into a part left in its way never reaches "ts".
TEST_F(AutomateOnLine, StuckStepIsNamedOnceTheTimerHasStruckTwiceInIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  movepart obstacle(line->part_registry, line->window(), line->background());
  obstacle.add(370, 250, 10, 10, FL_BLACK);
  ASSERT_TRUE(run_until([&] { return automate.charts().suction().active() == V_SORTIE; }, 500));
  const std::string stuck = "automate: etape \"sortie transfert\" bloquee: ts attendu depuis plus de 10 s\n";
  for (int strike = 0; strike < 2; ++strike) {
    EXPECT_FALSE(said(stuck)) << said_lines.str();
    test_seconds += 11;
    for (int i = 0; i < 20; ++i) answered_cycle();
  }
  EXPECT_TRUE(said(stuck)) << said_lines.str();
  const std::string said_text = said_lines.str();
  EXPECT_EQ(said_text.find("bloquee"), said_text.rfind("bloquee")) << "named once:\n" << said_text;
  EXPECT_EQ(automate.charts().suction().active(), V_SORTIE);
  EXPECT_EQ(input("ts"), 0);
}

// A glued box that never shows at the suction head ("p2ok" stuck at 0) is named once the
// belt has carried it past, with the step that waits for it; the sensor mended, the next
// box is covered.
TEST_F(AutomateOnLine, GluedBoxUnseenAtTheSuctionHeadIsNamedWithTheStepThatWaits) {
  ASSERT_NO_FATAL_FAILURE(start());
  state.faults.set_sensor(in_p2ok, sensor_fault::stuck_at_0);
  click(atelier.piece_button);
  ASSERT_TRUE(run_until([&] { return logged(" DESTRUCTION\n"); }, 6000)) << log.str();
  const std::string unseen =
      "automate: etape \"couvercle pret\" bloquee: p2ok attendu pendant 784 cycles du tapis en marche, la boite "
      "encollee est passee sans couvercle\n";
  EXPECT_EQ(count_of(said_lines.str(), unseen), 1) << said_lines.str();
  EXPECT_FALSE(logged("ENCOLLAGE !")) << "the box went by without its lid";

  state.faults.set_sensor(in_p2ok, sensor_fault::none);
  click(atelier.piece_button);
  ASSERT_TRUE(run_until([&] { return logged("ENCOLLAGE !\n"); }, 6000)) << log.str() << said_lines.str();
  EXPECT_EQ(count_of(said_lines.str(), unseen), 1) << said_lines.str();
}

// A dead main belt keeps the box on "pp": the entry step that waits for it to leave is
// named at the timer's second strike.
TEST_F(AutomateOnLine, BoxHeldAtTheEntryByADeadBeltIsNamedByTheWatchdog) {
  ASSERT_NO_FATAL_FAILURE(start());
  state.faults.set_actuator(out_MT, actuator_fault::dead);
  click(atelier.piece_button);
  ASSERT_TRUE(run_until([&] { return automate.charts().entry().active() == E_ENTREE; }, 3000)) << log.str();
  const std::string stuck = "automate: etape \"entree boite\" bloquee: pp=0 attendu depuis plus de 10 s\n";
  for (int strike = 0; strike < 2; ++strike) {
    EXPECT_FALSE(said(stuck)) << said_lines.str();
    test_seconds += 11;
    for (int i = 0; i < 20; ++i) answered_cycle();
  }
  EXPECT_TRUE(said(stuck)) << said_lines.str();
  EXPECT_FALSE(logged("PREPARATION COLLE")) << log.str();
}

}  // namespace
