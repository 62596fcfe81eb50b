// chaine and its controller when one of them dies, and a controller in lockstep that
// acts to the cycle on a loaded machine.
#include <gtest/gtest.h>

#include "eventually.h"
#include "printed_text.h"
#include "process.h"
#include "segments.h"
#include "xscreen.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::count_of;
using testsupport::number_after;
using testsupport::ProcessResult;
using testsupport::XScreen;
using namespace std::chrono_literals;

const char handed_over[] = "cap a ete couple a poussoir_vv\n";
const char lid_lifted[] = "couvercle leve\n";

// chaine started with a controller command; its window found on the display.
struct Line {
  explicit Line(std::vector<std::string> controller) : chaine(command(std::move(controller))) {
    window = screen.find_window("atelier", 30);
  }

  static std::vector<std::string> command(std::vector<std::string> controller) {
    controller.insert(controller.begin(), CHAINE_PATH);
    return controller;
  }

  int ident() const { return number_after(chaine.err_so_far(), "ident_mem="); }

  XScreen screen;
  ChildProcess chaine;
  testsupport::Window window = 0;
};

// What a lockstep run shows: chaine's log and the cycles at which the controller saw
// its inputs change, up to the lifted lid.
struct LidRun {
  bool handed_over_and_lifted = false;
  std::string log;
  std::string trace;
};

LidRun run_lid_to_pad() {
  Line line({LINE_CONTROLLER_PATH, "lid-only"});
  LidRun run;
  if (line.window == 0) return run;
  run.handed_over_and_lifted = testsupport::eventually(
      [&] { return line.chaine.out_so_far().find(lid_lifted) != std::string::npos; }, 60, 20ms);
  kill(line.chaine.pid(), SIGTERM);
  line.chaine.wait(30);
  // The controller writes its end on the same stream once it has seen chaine's.
  line.chaine.wait_for_err("controleur: terminaison recue\n", 10);
  run.log = std::regex_replace(line.chaine.err_so_far(), std::regex("ident_mem=[0-9]+\n"), "");
  // Up to the lifted lid: the run goes on until the test's signal reaches chaine.
  run.trace = line.chaine.out_so_far();
  run.trace = run.trace.substr(0, run.trace.find(lid_lifted));
  run.handed_over_and_lifted = run.handed_over_and_lifted && run.log.find(handed_over) != std::string::npos;
  return run;
}

TEST(LockstepRun, SameRunTwiceGivesTheSameLogAtTheSameCycles) {
  LidRun first = run_lid_to_pad();
  LidRun second = run_lid_to_pad();
  ASSERT_TRUE(first.handed_over_and_lifted) << first.log << first.trace;
  EXPECT_EQ(first.log, "cap a ete decouple de poussoir_vt\n" + std::string(handed_over) + "controleur: terminaison recue\n");
  EXPECT_EQ(second.log, first.log);
  EXPECT_EQ(second.trace, first.trace);
}

// Another process spinning on every core: a controller that polled would miss the one
// cycle at which the pad must stop; in lockstep the hand-over never fails.
TEST(LockstepRun, LidIsHandedOverAndLiftedInEveryRunOnALoadedMachine) {
  std::vector<std::unique_ptr<ChildProcess>> load;
  for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
    load.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", "while :; do :; done"}));
  int succeeded = 0;
  for (int run = 0; run < 20; ++run) {
    LidRun r = run_lid_to_pad();
    EXPECT_TRUE(r.handed_over_and_lifted) << "run " << run << "\n" << r.log << r.trace;
    succeeded += r.handed_over_and_lifted ? 1 : 0;
  }
  EXPECT_EQ(succeeded, 20);
}

// Killed outright, chaine never marks the block ended: the controller learns it from
// the dead creator, and the segment, marked from the start, goes with the controller.
TEST(DeadSimulator, KilledChaineLeavesNoSegmentOnceItsControllerHasEnded) {
  Line line({LINE_CONTROLLER_PATH, "lid-only"});
  ASSERT_NE(line.window, 0u) << line.chaine.err_so_far();
  ASSERT_TRUE(line.chaine.wait_for_err("ident_mem=", 10));
  const int ident = line.ident();
  ASSERT_TRUE(testsupport::eventually([&] { return !line.chaine.out_so_far().empty(); }, 20));
  kill(line.chaine.pid(), SIGKILL);
  EXPECT_TRUE(line.chaine.wait_for_err("controleur: terminaison recue\n", 3)) << line.chaine.err_so_far();
  EXPECT_TRUE(testsupport::segment_gone_within(ident, 5)) << "segment " << ident;
}

// A controller stopped while it holds the lock freezes the line until it dies; then
// the line takes the lock over, reports the departure once and accepts a new
// controller attached by hand.
TEST(DeadController, LineRunsOnAfterItsControllerDiesHoldingTheLock) {
  Line line({IOSHARE_PEER, "hold-lock"});
  ASSERT_NE(line.window, 0u) << line.chaine.err_so_far();
  ASSERT_TRUE(testsupport::eventually([&] { return line.chaine.out_so_far().find("held") != std::string::npos; }, 10));
  const int holder = number_after(line.chaine.out_so_far(), "pid=");
  ASSERT_GT(holder, 0);
  kill(holder, SIGKILL);
  const std::string departed = "IOshare: le controleur s'est detache du bloc (ident mem=" +
                               std::to_string(line.ident()) + "), la ligne continue sans lui\n";
  EXPECT_TRUE(line.chaine.wait_for_err(departed, 2)) << line.chaine.err_so_far();
  EXPECT_NE(line.chaine.err_so_far().find("IOshare: verrou repris au processus " + std::to_string(holder) +
                                          " disparu\n"),
            std::string::npos);

  ChildProcess next({LINE_CONTROLLER_PATH, "lid-only", "-automemlink", std::to_string(line.ident())});
  EXPECT_TRUE(line.chaine.wait_for_err(handed_over, 60)) << line.chaine.err_so_far() << next.err_so_far();
  testsupport::click(line.screen, line.window, 820 + 40, 510 + 15);  // "quit"
  ProcessResult ended = line.chaine.wait(10);
  EXPECT_FALSE(ended.timed_out);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(count_of(ended.err, "s'est detache"), 1) << ended.err;
  EXPECT_EQ(next.wait(10).err, "ident_mem=" + std::to_string(line.ident()) + "\ncontroleur: terminaison recue\n");
}

}  // namespace
