// The scenarios of one command line, each played by a process of its own (with its own
// line and block), N at a time, their results gathered in the order given.
#pragma once

#include "results.h"
#include "run.h"
#include "scenario.h"

#include <string>
#include <vector>

namespace banc {

struct batch_options {
  int jobs = 1;
  run_options run;
  std::string vcd_dir;  // the chart of each failing scenario goes there ("" nowhere)
  std::string log_dir;  // the line's log of each scenario goes there ("" nowhere)
};

struct batch_outcome {
  std::vector<scenario_result> results;  // in the order of the scenarios
  std::string start_error;               // the controller could not start: why
};

batch_outcome run_batch(const std::vector<scenario>& scenarios, const std::vector<std::string>& controller,
                        const batch_options& options);

// The file's name without its folder and its extension: "scenarios/une_boite.toml" gives
// "une_boite".
std::string file_stem(const std::string& path);

}  // namespace banc
