/*
 * Holds one chart's active step and its per-step counts; go_to zeroes them all, so each transition
 * reads counts taken since its step's entry.
 */
#include "chart.h"

namespace automate {

chart::chart(const step* steps, int initial) : steps_(steps), active_(initial) {}

bool chart::evolve(const line_inputs& in, bool ending) {
  const chart_context context{in, cycles_, belt_cycles_, ending};
  for (const transition& exit : current().exits) {
    if (exit.when == nullptr) break;
    if (exit.when(context)) {
      go_to(exit.to);
      return true;
    }
  }
  return false;
}

void chart::end_cycle(bool belt_ran) {
  ++cycles_;
  if (belt_ran) ++belt_cycles_;
}

void chart::go_to(int step_index) {
  active_ = step_index;
  cycles_ = 0;
  belt_cycles_ = 0;
  strikes_ = 0;
}

bool chart::timer_strikes() {
  if (current().awaited == nullptr) return false;
  // True only when the count reaches exactly 2; later strikes give false until go_to resets it.
  return ++strikes_ == 2;
}

}  // namespace automate
