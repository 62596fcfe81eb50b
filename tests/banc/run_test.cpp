// One scenario played with real controllers on a line without a display.
#include <gtest/gtest.h>

#include "run.h"

#include <chrono>

namespace {

using namespace banc;

// Makes an event that looks for this text on a line of the line's log.
event log_event(const std::string& text) { return {event::kind::log_line, text, 0, text}; }

// One box through the line within a 60 s limit: two button actions, then two checks on the log, a
// count of " DESTRUCTION" lines and four lines in order.
scenario one_box() {
  scenario s;
  s.file = "une_boite.toml";
  s.name = "une boite";
  s.limit = 60;
  s.actions.push_back({{0.5, std::nullopt, 1, 0}, button::dc, 0.3, 0});
  s.actions.push_back({{1.0, std::nullopt, 1, 0}, button::piece, 0.2, 0});
  s.checks.push_back({"une boite sort", count_check{log_event(" DESTRUCTION"), 1, 60.0}, 0});
  s.checks.push_back({"dans l'ordre", order_check{{log_event("TRANSFERT"), log_event("PREPARATION COLLE"),
                                                   log_event("ENCOLLAGE !"), log_event(" DESTRUCTION")}}, 0});
  return s;
}

TEST(BancRun, AutomateRunsOneBoxInSimulatedTime) {
  scenario_result result;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  // Plays the scenario with the controller built at `AUTOMATE_PATH` and default options; on
  // failure `error` says why.
  ASSERT_TRUE(run_scenario(one_box(), {AUTOMATE_PATH}, run_options{}, result, error)) << error;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // This controller asks for step-by-step time, so the run must be lockstep.
  EXPECT_TRUE(result.lockstep);
  for (const check_result& c : result.checks) EXPECT_TRUE(c.passed) << c.name << ": " << c.detail;
  // Only prints the cycles and the wall-clock time to stderr; no speed is asserted.
  std::cerr << "cycles " << result.cycles << " in " << wall << " s\n";
}

}  // namespace
