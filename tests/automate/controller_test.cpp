// The controller's modes and charts driven cycle by cycle with inputs written by hand:
// what it answers to each cycle and what it says on stderr.
#include <gtest/gtest.h>

#include "controller.h"
#include "printed_text.h"
#include "process.h"

#include <sstream>
#include <string>

namespace {

using namespace automate;
using testsupport::count_of;

line_inputs jacks_at_rest() {
  line_inputs in{};
  in.te = in.vh = in.ph = in.b1e = in.b2e = in.b3e = true;
  return in;
}

class ControllerTest : public ::testing::Test {
 protected:
  // Runs `n` cycles with the inputs as they stand; the outputs of the last one.
  unsigned cycles(int n = 1) {
    unsigned out = 0;
    for (int i = 0; i < n; ++i) out = line.cycle(in);
    return out;
  }

  // A button held for one cycle.
  unsigned press(bool line_inputs::*button) {
    in.*button = true;
    unsigned out = cycles();
    in.*button = false;
    return out;
  }

  // The first DC, with the jacks at rest: homed at once, then production.
  void start() {
    press(&line_inputs::dc);
    ASSERT_EQ(line.current_mode(), mode::production) << log.str();
  }

  // Production runs until the suction station waits for a box with its lid ready.
  void lid_ready() {
    ASSERT_NO_FATAL_FAILURE(start());
    in.te = true;
    cycles(25);
    ASSERT_EQ(line.charts().suction().active(), V_SORTIE);
    in.te = false;
    in.ts = true;
    cycles(30);
    ASSERT_EQ(line.charts().suction().active(), V_PRET);
  }

  // A box at the suction head: the lid is taken and lifted.
  void lid_lifted() {
    ASSERT_NO_FATAL_FAILURE(lid_ready());
    in.p2ok = true;
    cycles(2);
    in.vide = true;
    in.vh = false;
    cycles(2);
    ASSERT_EQ(line.charts().suction().active(), V_LEVEE);
  }

  int lines_said() const {
    int n = 0;
    for (char c : log.str()) n += c == '\n';
    return n;
  }

  std::ostringstream log;
  controller line{log};
  line_inputs in = jacks_at_rest();
};

TEST_F(ControllerTest, EveryOutputStaysZeroUntilDc) {
  EXPECT_EQ(log.str(), "automate: en attente de DC\n");
  for (bool line_inputs::*sensor : {&line_inputs::pp, &line_inputs::p1ok, &line_inputs::p2ok, &line_inputs::p3ok,
                                    &line_inputs::timer10t, &line_inputs::ac, &line_inputs::vide}) {
    in.*sensor = true;
    EXPECT_EQ(cycles(3), 0u);
  }
  in = line_inputs{};
  EXPECT_EQ(cycles(3), 0u) << "jacks away from rest are not homed before DC";
}

TEST_F(ControllerTest, FirstDcHomesTheJacksThenRunsTheLine) {
  in = line_inputs{};
  EXPECT_EQ(press(&line_inputs::dc), RENT | MONV | MONP | TIMER10);
  EXPECT_EQ(cycles(5), RENT | MONV | MONP);
  in = jacks_at_rest();
  in.b2e = false;
  EXPECT_EQ(cycles(), RENT | MONV | MONP) << "homing waits for every station's jacks";
  in.b2e = true;
  unsigned out = cycles();
  EXPECT_EQ(line.current_mode(), mode::production);
  EXPECT_EQ(out & (MTA | MT | TIMER10), MTA | MT | TIMER10) << "the feed and main belts run, the timer is armed";
  EXPECT_EQ(log.str(),
            "automate: en attente de DC\n"
            "automate: initialisation\n"
            "automate: initialisation terminee\n"
            "automate: cycle en marche\n");
}

TEST_F(ControllerTest, EmergencyStopZeroesEveryOutputInItsCycleAndOnlyInitLeavesIt) {
  ASSERT_NO_FATAL_FAILURE(lid_ready());
  ASSERT_NE(cycles(), 0u);
  EXPECT_EQ(press(&line_inputs::atu), 0u);
  EXPECT_EQ(line.current_mode(), mode::urgence);
  EXPECT_EQ(press(&line_inputs::dc), 0u);
  EXPECT_EQ(press(&line_inputs::ac), 0u);
  EXPECT_EQ(cycles(10), 0u);
  in.te = false;
  EXPECT_EQ(press(&line_inputs::init), RENT | MONV | MONP | TIMER10);
  in.te = true;
  EXPECT_EQ(cycles(), 0u);
  EXPECT_EQ(line.current_mode(), mode::attente_dc);
  EXPECT_EQ(log.str().find("DEFAUT"), std::string::npos) << "no lid was held: " << log.str();
  // The lid on the transfer head is pushed out again for the box to come.
  press(&line_inputs::dc);
  EXPECT_EQ(line.current_mode(), mode::production);
  EXPECT_EQ(line.charts().suction().active(), V_CHUTE);
}

// An operator holds "INIT" for a good part of a second, some forty cycles: the jacks
// at rest, homing ends in the cycle it begins, and a held button must not start it again.
TEST_F(ControllerTest, InitHeldOverManyCyclesHomesOnce) {
  const char homed_once[] =
      "automate: initialisation\n"
      "automate: initialisation terminee\n"
      "automate: en attente de DC\n";
  struct from_mode {
    const char* what;
    bool line_inputs::*button;  // pressed once before "INIT", none if null
    const char* said_before;
  };
  const from_mode cases[] = {
      {"waiting for DC", nullptr, ""},
      {"emergency stop", &line_inputs::atu, "automate: ARRET D'URGENCE: sorties a 0 jusqu'a INIT\n"},
  };
  for (const from_mode& c : cases) {
    if (c.button != nullptr) press(c.button);
    const std::size_t before = log.str().size() - std::string(c.said_before).size();
    in.init = true;
    cycles(40);
    in.init = false;
    cycles(3);
    EXPECT_EQ(log.str().substr(before), std::string(c.said_before) + homed_once) << c.what;
    EXPECT_EQ(line.current_mode(), mode::attente_dc) << c.what;
  }
}

TEST_F(ControllerTest, EmergencyStopDuringHomingStopsItToo) {
  in = line_inputs{};
  press(&line_inputs::dc);
  EXPECT_EQ(press(&line_inputs::atu), 0u);
  EXPECT_EQ(cycles(3), 0u);
}

struct lost_lid_case {
  const char* name;
  bool line_inputs::*input;  // what the operator does
  bool box_under;            // p2ok
  bool transfer_in;          // te
  const char* first_lines;
};

const lost_lid_case lost_lid_cases[] = {
    {"SuctionFailure", &line_inputs::vide, true, false,
     "automate: DEFAUT panne ventouse a l'etape \"levee couvercle\": couvercle colle en l'air sur la boite sous la "
     "ventouse, ligne arretee\n"},
    {"EmergencyStop", &line_inputs::atu, true, false,
     "automate: ARRET D'URGENCE: sorties a 0 jusqu'a INIT\n"
     "automate: DEFAUT arret d'urgence a l'etape \"levee couvercle\": couvercle colle en l'air sur la boite sous "
     "la ventouse, ligne arretee\n"},
    {"SuctionFailureOverTheTransferHead", &line_inputs::vide, false, false,
     "automate: DEFAUT panne ventouse a l'etape \"levee couvercle\": couvercle retombe sur le poussoir de "
     "transfert, ligne arretee\n"},
    {"SuctionFailureOverTheFloor", &line_inputs::vide, false, true,
     "automate: DEFAUT panne ventouse a l'etape \"levee couvercle\": couvercle tombe au sol sous la ventouse, "
     "ligne arretee\n"},
};

class LostLid : public ControllerTest, public ::testing::WithParamInterface<lost_lid_case> {};

TEST_P(LostLid, LineStopsSaysWhatToDoAndRestartsEmptyAfterInitAndDc) {
  ASSERT_NO_FATAL_FAILURE(lid_lifted());
  const std::size_t before = log.str().size();
  bool line_inputs::*input = GetParam().input;
  in.p2ok = GetParam().box_under;
  in.te = GetParam().transfer_in;
  in.*input = !(in.*input);
  EXPECT_EQ(cycles(), 0u);
  in.*input = !(in.*input);
  in.vide = false;
  EXPECT_EQ(log.str().substr(before),
            std::string(GetParam().first_lines) +
                "automate: faire: cliquer interv. pour vider la ligne, puis INIT et DC\n");
  EXPECT_EQ(press(&line_inputs::dc), 0u);
  EXPECT_EQ(cycles(5), 0u);

  in = jacks_at_rest();
  press(&line_inputs::init);
  cycles();
  press(&line_inputs::dc);
  ASSERT_EQ(line.current_mode(), mode::production);
  cycles(2);
  EXPECT_EQ(line.charts().suction().active(), V_CHUTE) << "a fresh lid for the next box";
}

INSTANTIATE_TEST_SUITE_P(Causes, LostLid, ::testing::ValuesIn(lost_lid_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, MissingLidIsSaidOnceAndTakenAgainLater) {
  ASSERT_NO_FATAL_FAILURE(lid_ready());
  in.vh = false;
  in.p2ok = true;
  const unsigned waiting = cycles(12);
  EXPECT_EQ(line.charts().suction().active(), V_VIDE_HAUT);
  EXPECT_EQ(waiting & (MT | ASPI), 0u) << "the box waits for its lid, without suction";
  // Up, transfer head back, a refill's fall, out again, down to the lid: still none.
  in.vh = true;
  in.te = true;
  in.ts = false;
  cycles(260);
  in.ts = true;
  cycles(40);
  EXPECT_EQ(lines_said(), 5) << log.str();
  EXPECT_NE(log.str().find("automate: pas de couvercle sous la ventouse (magasin vide ou panne ventouse): "
                           "cliquer couvercle\n"),
            std::string::npos);
}

TEST_F(ControllerTest, StepWaitingOnASensorIsNamedAtTheTimersSecondStrike) {
  ASSERT_NO_FATAL_FAILURE(start());
  in.te = true;
  cycles(25);
  in.te = false;
  ASSERT_EQ(line.charts().suction().active(), V_SORTIE);
  const std::size_t before = log.str().size();
  in.timer10t = true;
  EXPECT_EQ(cycles() & TIMER10, static_cast<unsigned>(TIMER10)) << "a strike rearms the timer";
  in.timer10t = false;
  cycles(10);
  EXPECT_EQ(log.str().size(), before) << "one strike may come at once after the step began";
  in.timer10t = true;
  EXPECT_EQ(cycles() & TIMER10, static_cast<unsigned>(TIMER10));
  in.timer10t = false;
  EXPECT_EQ(log.str().substr(before), "automate: etape \"sortie transfert\" bloquee: ts attendu depuis plus de 10 s\n");
}

// A box between "pp" and the glue station moves only while the main belt runs: it is
// named lost once the belt has run twice its travel without bringing it, never while the
// belt stands, and the next box may then come.
TEST_F(ControllerTest, BoxThatNeverReachesTheGlueStationIsNamedLostOnTheBeltsRunningTime) {
  ASSERT_NO_FATAL_FAILURE(lid_ready());
  in.pp = true;
  cycles();
  in.pp = false;
  cycles();
  ASSERT_EQ(line.charts().entry().active(), E_VERS_COLLE);
  const std::string lost =
      "automate: boite perdue a l'etape \"boite vers encollage\": p1ok attendu pendant 440 cycles du tapis en "
      "marche, la suivante peut entrer\n";

  // A box waits under the suction head for its lid: the main belt stands meanwhile.
  in.p2ok = true;
  EXPECT_EQ(cycles(3 * kGlueApproachBeltCycles) & MT, 0u);
  in.p2ok = false;
  EXPECT_EQ(cycles(2 * kGlueApproachBeltCycles - 10) & (MT | MTA), static_cast<unsigned>(MT));
  EXPECT_EQ(log.str().find(lost), std::string::npos) << log.str();
  cycles(20);
  EXPECT_EQ(count_of(log.str(), lost), 1) << log.str();
  EXPECT_EQ(line.charts().entry().active(), E_AMENAGE) << "the next box is fed";
  EXPECT_EQ(cycles(3 * kGlueApproachBeltCycles) & MTA, static_cast<unsigned>(MTA));
  EXPECT_EQ(count_of(log.str(), lost), 1) << "no box on its way, none lost:\n" << log.str();
  press(&line_inputs::ac);
  cycles();
  EXPECT_EQ(line.current_mode(), mode::attente_dc) << "the lost box no longer counts as on the line";
}

TEST_F(ControllerTest, TimerRunOutJustAfterArmingIsNoStrike) {
  in.timer10t = true;
  press(&line_inputs::dc);
  cycles(2);
  EXPECT_EQ(log.str().find("bloquee"), std::string::npos);
}

TEST_F(ControllerTest, AcStopsTheCycleOnceTheLastBoxHasLeft) {
  ASSERT_NO_FATAL_FAILURE(lid_ready());
  // One box in: at the entry, then at the press, then past the end of the line.
  in.pp = true;
  cycles();
  in.pp = false;
  press(&line_inputs::ac);
  EXPECT_EQ(cycles() & MTA, 0u) << "no new box enters";
  EXPECT_EQ(line.current_mode(), mode::production) << "a box is still on the line";
  in.p3ok = true;
  cycles();
  in.pb = true;
  cycles();
  in.p3ok = false;
  cycles(105);
  EXPECT_EQ(line.current_mode(), mode::attente_dc);
  EXPECT_EQ(cycles(), 0u);
  EXPECT_NE(log.str().find("automate: fin de cycle demandee (AC)\nautomate: cycle arrete (AC)\n"), std::string::npos)
      << log.str();
  press(&line_inputs::dc);
  EXPECT_EQ(line.current_mode(), mode::production) << "homed already: DC starts at once";
}

// The controller is started by the simulator; by hand, a wrong command line is refused
// before anything is attached.
TEST(AutomateCommandLine, WrongArgumentsPrintTheUsageAndEndWithStatus1) {
  const std::vector<std::vector<std::string>> wrong = {
      {AUTOMATE_PATH}, {AUTOMATE_PATH, "-automemlink"}, {AUTOMATE_PATH, "-automemlink", "abc"},
      {AUTOMATE_PATH, "-automemlink", "0"}, {AUTOMATE_PATH, "-automemlink", "12x"}, {AUTOMATE_PATH, "-h"},
      {AUTOMATE_PATH, "-automemlink", "99999999999"}};
  for (const std::vector<std::string>& argv : wrong) {
    testsupport::ProcessResult r = testsupport::run_process(argv, 10);
    EXPECT_EQ(r.status, 1) << argv.back();
    EXPECT_EQ(r.err, "usage: automate -automemlink <ident_mem>\n") << argv.back();
  }
}

}  // namespace
