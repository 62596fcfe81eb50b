// One scenario played on a fresh line with a block of its own, its controller started
// as chaine starts it, and its checks evaluated.
#pragma once

#include "results.h"
#include "scenario.h"

#include <chrono>
#include <string>
#include <vector>

namespace banc {

struct run_options {
  std::chrono::milliseconds wall_limit{60000};  // per scenario, whatever the line's time
  std::string log_path;                         // the line's log goes there ("" nowhere)
};

// Plays the scenario with `controller` (its program and arguments; -automemlink and the
// block's identifier are added). False, `error` set, when the controller cannot start.
bool run_scenario(const scenario& s, const std::vector<std::string>& controller, const run_options& options,
                  scenario_result& result, std::string& error);

}  // namespace banc
