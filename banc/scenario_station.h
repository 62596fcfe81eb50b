// The operator of a scenario: clicks and held buttons given by the run at their cycles,
// taken by the line's cycle as it takes the window's.
#pragma once

#include "operator_station.h"
#include "scenario.h"

#include <array>
#include <deque>
#include <functional>

namespace banc {

class scenario_station : public operator_station {
 public:
  // From cycle `cycle` on: "piece" and "couvercle" are clicked (one click per cycle,
  // as on the window); the other buttons are held down for `cycles` cycles (at least one).
  void press(button which, long cycle, long cycles);
  // The cycle about to run.
  void start_cycle(long cycle) { cycle_ = cycle; }
  // Asked while the line waits for a lock the controller keeps: true gives up.
  void give_up_waiting_when(std::function<bool()> check) { give_up_ = std::move(check); }

  operator_action next_action() override;
  bool held(operator_button which) override;
  bool present() override { return true; }
  bool quit_requested() override { return false; }
  bool must_end_wait() override { return give_up_ && give_up_(); }
  void cycle_drawn() override {}

 private:
  struct hold {
    long from = 0, until = -1;  // cycles, until excluded
  };
  long cycle_ = 0;
  std::deque<std::pair<long, operator_action>> clicks_;  // from which cycle
  std::array<hold, 6> holds_{};                           // by operator_button
  std::function<bool()> give_up_;
};

}  // namespace banc
