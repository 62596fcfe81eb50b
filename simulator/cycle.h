// The simulation cycle: one operator click, the sensors into the block, the
// controller's commands onto the jacks and belts (both through the teacher's faults), the line's sequences, one step of
// motion drawn, the magazine's gravity. Motion is counted in cycles; only the
// 10-second timer reads the clock.
#pragma once

#include "faults.h"
#include "signals.h"

#include <array>
#include <functional>
#include <iostream>

class IOsharemem_server;
class operator_station;
class scene;

// Whole seconds of the system clock.
long system_clock_seconds();

struct cycle_state {
  explicit cycle_state(std::function<long()> clock = system_clock_seconds, std::ostream& fault_log = std::cerr);

  // The timer's clock, in whole seconds: the system's, a test's, or a run's simulated time.
  std::function<long()> clock_seconds;
  long timer_deadline;      // seconds after which `timer10t` reads 1
  // What the line's parts read, before faults: the block receives it through them.
  std::array<int, input_count> sensed{};
  fault_engine faults;
};

// One cycle, without its pause. False when the run ends: "quit" came, or the station is
// gone.
bool simulation_cycle(scene& s, operator_station& station, IOsharemem_server& server, cycle_state& state);

// Cycles paced by a 5 ms pause until the run ends.
void run_simulation(scene& s, operator_station& station, IOsharemem_server& server, cycle_state& state);
