// A sequential chart as an automation teacher draws it: steps that hold outputs, and
// transitions that leave a step when their condition holds. A chart's steps are a
// table of data, so that the code reads beside the drawn chart.
#pragma once

#include "line_signals.h"

namespace automate {

// What a transition may read.
struct chart_context {
  line_inputs in;
  int cycles_in_step;       // cycles of the line since the step became active
  int belt_cycles_in_step;  // of those, the cycles in which the main belt ran
  bool ending;              // "AC" was pressed: no new box may enter
};

struct transition {
  bool (*when)(const chart_context&);  // null: no further exit
  int to;
};

struct step {
  const char* name;      // how the operator reads it on stderr
  unsigned outputs;      // output bits held while the step is active
  const char* awaited;   // the sensor(s) the step waits on, watched by the timer; null if none
  transition exits[2];   // tried in order
};

class chart {
 public:
  chart(const step* steps, int initial);

  // Fires the first exit of the active step whose condition holds: one step per cycle,
  // so a chart never runs through steps the line has not seen. True when it moved.
  bool evolve(const line_inputs& in, bool ending);
  // Counts the cycle just answered.
  void end_cycle(bool belt_ran);
  void go_to(int step_index);

  int active() const { return active_; }
  const step& current() const { return steps_[active_]; }
  unsigned outputs() const { return current().outputs; }

  // One strike of the 10-second timer. A watched step struck twice has waited at least
  // 10 s: true once, at that second strike.
  bool timer_strikes();

 private:
  const step* steps_;    // the chart's table, indexed by step
  int active_;           // the one active step
  int cycles_ = 0;       // cycles answered since it became active
  int belt_cycles_ = 0;  // of those, the ones in which the main belt ran
  int strikes_ = 0;      // strikes of the timer seen while it waits
};

}  // namespace automate
