#include "engine.h"

#include <algorithm>

namespace grafcet {

// What an expression is evaluated against besides the situation.
struct engine::evaluation {
  const std::vector<bool>& inputs;
  long cycle;
  // Edges are events of the cycle's inputs: they take part in the first evolution of the
  // cycle only, for the inputs do not change while the chart runs through a transient.
  bool edges;
};

engine::engine(const compiled_chart& chart)
    : chart_(chart),
      active_(chart.steps.size()),
      active_since_(chart.steps.size()),
      stored_(chart.names.outputs.size()) {}

int engine::place_of(int step_number) const {
  const std::vector<step>& steps = chart_.source.steps;
  for (std::size_t k = 0; k < steps.size(); ++k)
    if (steps[k].number == step_number) return static_cast<int>(k);
  return -1;
}

bool engine::active(int step_number) const {
  const int place = place_of(step_number);
  return place >= 0 && active_[place];
}

std::vector<int> engine::active_step_numbers() const {
  std::vector<int> numbers;
  for (std::size_t k = 0; k < active_.size(); ++k)
    if (active_[k]) numbers.push_back(chart_.source.steps[k].number);
  return numbers;
}

bool engine::holds(const expression& e, const evaluation& at) const {
  using kind = expression::kind;
  switch (e.what) {
    case kind::constant: return e.value;
    case kind::input: return at.inputs[e.index];
    case kind::step: return active(e.index);
    case kind::rising: return at.edges && at.inputs[e.index] && !previous_inputs_[e.index];
    case kind::falling: return at.edges && !at.inputs[e.index] && previous_inputs_[e.index];
    case kind::timer: {
      const int place = place_of(e.index);
      return active_[place] && at.cycle - active_since_[place] >= e.cycles;
    }
    case kind::negation: return !holds(e.operands.front(), at);
    case kind::conjunction:
      return std::all_of(e.operands.begin(), e.operands.end(), [&](const expression& o) { return holds(o, at); });
    case kind::disjunction:
      return std::any_of(e.operands.begin(), e.operands.end(), [&](const expression& o) { return holds(o, at); });
  }
  return false;
}

// Stored actions and messages act when the step becomes active, also in a transient
// situation.
void engine::activate(int place, long cycle, cycle_outcome& outcome) {
  active_[place] = true;
  active_since_[place] = cycle;
  for (const compiled_action& a : chart_.steps[place].actions) {
    if (!a.message.empty()) outcome.messages.push_back(a.message);
    if (a.how == action::kind::stored) stored_[a.output] = a.stored_value;
  }
}

bool engine::evolve(const evaluation& at, cycle_outcome& outcome) {
  std::vector<const compiled_transition*> cleared;
  for (const compiled_transition& t : chart_.transitions) {
    const bool enabled = std::all_of(t.sources.begin(), t.sources.end(), [&](int s) { return active_[s]; });
    if (enabled && holds(t.receptivity, at)) cleared.push_back(&t);
  }
  if (cleared.empty()) return false;
  std::vector<bool> entering(active_.size());
  for (const compiled_transition* t : cleared)
    for (int target : t->targets) entering[target] = true;
  // A step both left and entered stays active: it keeps its time and acts no second time.
  for (const compiled_transition* t : cleared)
    for (int source : t->sources)
      if (!entering[source]) active_[source] = false;
  for (std::size_t k = 0; k < entering.size(); ++k)
    if (entering[k] && !active_[k]) activate(static_cast<int>(k), at.cycle, outcome);
  return true;
}

void engine::assign_outputs(const evaluation& at, cycle_outcome& outcome) const {
  outcome.outputs = stored_;
  for (std::size_t k = 0; k < active_.size(); ++k) {
    if (!active_[k]) continue;
    for (const compiled_action& a : chart_.steps[k].actions) {
      const bool drives = a.how == action::kind::continuous ||
                          (a.how == action::kind::conditional && holds(*a.condition, at));
      if (a.output >= 0 && drives) outcome.outputs[a.output] = true;
    }
  }
}

cycle_outcome engine::cycle(const std::vector<bool>& inputs, long cycle) {
  cycle_outcome outcome;
  // No edge in the first cycle: nothing was seen before it.
  if (!started_) {
    previous_inputs_ = inputs;
    for (std::size_t k = 0; k < active_.size(); ++k)
      if (chart_.source.steps[k].initial) activate(static_cast<int>(k), cycle, outcome);
    started_ = true;
  }
  int evolutions = 0;
  for (bool moved = true; moved;) {
    if (evolutions == max_evolutions_per_cycle) {
      outcome.settled = false;
      break;
    }
    moved = evolve({inputs, cycle, evolutions == 0}, outcome);
    if (moved) ++evolutions;
  }
  assign_outputs({inputs, cycle, true}, outcome);
  previous_inputs_ = inputs;
  return outcome;
}

}  // namespace grafcet
