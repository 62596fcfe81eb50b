// The evolution of a chart, one search per cycle of the line: the transitions whose
// source steps are all active and whose receptivity holds are cleared together, again
// and again until the situation is stable; then the outputs of the stable situation.
#pragma once

#include "compiled_chart.h"

#include <string>
#include <vector>

namespace grafcet {

// Evolutions allowed in one cycle before the chart is said never to settle.
constexpr int max_evolutions_per_cycle = 1000;

struct cycle_outcome {
  std::vector<bool> outputs;          // every output of the block, by number
  std::vector<std::string> messages;  // said by the steps that became active
  bool settled = true;                // false: the search ran past max_evolutions_per_cycle
};

class engine {
 public:
  // The initial steps become active at the first cycle.
  explicit engine(const compiled_chart& chart);

  // One cycle: `inputs` by number as the block published them, `cycle` the block's input
  // clock (line time is counted from it: one cycle is 5 ms).
  cycle_outcome cycle(const std::vector<bool>& inputs, long cycle);

  // The numbers of the active steps, in the order the chart declares them.
  std::vector<int> active_step_numbers() const;
  bool active(int step_number) const;

 private:
  const compiled_chart& chart_;
  std::vector<bool> active_;          // by place in the chart
  std::vector<long> active_since_;    // the cycle each active step became active in
  std::vector<bool> stored_;          // stored outputs' values, by output number
  std::vector<bool> previous_inputs_;  // the inputs of the cycle before, for the edges
  bool started_ = false;

  struct evaluation;
  bool holds(const expression& e, const evaluation& at) const;
  int place_of(int step_number) const;
  void activate(int place, long cycle, cycle_outcome& outcome);
  // One evolution: false when no transition could be cleared.
  bool evolve(const evaluation& at, cycle_outcome& outcome);
  void assign_outputs(const evaluation& at, cycle_outcome& outcome) const;
};

}  // namespace grafcet
