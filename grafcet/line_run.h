// A chart as the line's controller: one evolution search per cycle of the line, in
// lockstep, its outputs written as the answer to that cycle.
#pragma once

#include "compiled_chart.h"

#include <functional>
#include <ostream>
#include <vector>

class IOsharemem_client;

namespace grafcet {

// Exit status of a run the chart itself ended: its situation never settled.
constexpr int status_never_settles = 4;

// Told, after each cycle, the numbers of the steps active in its stable situation.
using cycle_watcher = std::function<void(const std::vector<int>& active_step_numbers)>;

// Runs `chart` on the line until the simulator ends (status 0), or until the chart's
// situation does not settle within a cycle (every output then 0, the fault said on
// `log`, status_never_settles). `after_cycle` may be empty.
int run_on_line(IOsharemem_client& client, const compiled_chart& chart, std::ostream& log,
                const cycle_watcher& after_cycle);

// The line of the chart on stderr, whole in one write so that the simulator's log does
// not cut it.
void say(std::ostream& log, const std::string& text);

}  // namespace grafcet
