// What a run of one scenario gave: its checks passed or failed, and the cycles of the
// block as the controller saw them (for the timing chart of a failing run).
#pragma once

#include "vcd_format.h"

#include <string>
#include <vector>

namespace banc {

struct check_result {
  std::string name;
  bool passed = false;
  // On failure: what was expected, what happened, and when, in simulated time and
  // cycles ("attendu ..., obtenu ... a 12.345 s (cycle 2469)").
  std::string detail;
};

struct scenario_result {
  std::string file;  // as given on the command line
  std::string name;  // the scenario's `nom`
  // Lockstep: every cycle answered before the next, times simulated. Otherwise the line
  // ran in real time (5 ms pause) and the reports say so.
  bool lockstep = false;
  bool attached = true;   // the controller attached: the line ran
  // The line ran in real time: the controller attached but did not ask for lockstep.
  bool real_time() const { return attached && !lockstep; }
  long cycles = 0;        // cycles run
  std::string ended_by;   // why the run ended, in a few words ("limite de 120 s atteinte")
  std::vector<check_result> checks;
  // The block's names and every cycle run, for --vcd.
  std::vector<std::string> input_names, output_names;
  std::vector<cycle_sample> samples;

  bool passed() const {
    for (const check_result& c : checks)
      if (!c.passed) return false;
    return true;
  }
};

// "12.345 s": a simulated time as the reports write it (milliseconds, three decimals).
std::string seconds_text(long cycles);
// The whole cycles in `seconds` of the line's time, rounded to the nearest.
long cycles_of_seconds(double seconds);

}  // namespace banc
