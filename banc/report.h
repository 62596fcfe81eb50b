// The reports of a batch of runs: one line per check on stdout and a last line
// "N passed, N failed"; TAP version 13; JUnit XML; the timing chart of each failing run.
#pragma once

#include "results.h"

#include <ostream>
#include <string>
#include <vector>

namespace banc {

// One line per check of every scenario, in the order given, then "N passed, N failed".
void write_human_report(std::ostream& out, const std::vector<scenario_result>& results);
// TAP version 13: one test point per check, with a YAML block on failure.
void write_tap(std::ostream& out, const std::vector<scenario_result>& results);
// JUnit XML: one testsuite per scenario file, one testcase per check.
void write_junit(std::ostream& out, const std::vector<scenario_result>& results);
// The timing chart of a run as a VCD file at `path`; false with `error` set when it
// cannot be written.
bool write_chart(const scenario_result& result, const std::string& path, std::string& error);

}  // namespace banc
