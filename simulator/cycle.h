// The simulation cycle: one operator click, the sensors into the block, the
// controller's commands onto the jacks and belts, the line's sequences, one step of
// motion drawn, the magazine's gravity. Motion is counted in cycles; only the
// 10-second timer reads the clock.
#pragma once

#include <deque>

class Fl_Widget;
class IOsharemem_server;
class scene;

// Whole seconds of the system clock.
long system_clock_seconds();

struct cycle_state {
  explicit cycle_state(long (*clock)() = system_clock_seconds);

  long (*clock_seconds)();  // the timer's clock; tests give their own
  bool quit_requested = false;
  long timer_deadline;      // seconds after which `timer10t` reads 1
  // Clicks taken from the toolkit's queue while the line waited for the lock, acted on
  // one per cycle before the queue's.
  std::deque<Fl_Widget*> kept_clicks;
};

// One cycle, without its pause. False when the run ends: "quit" was clicked, or the
// window is no longer shown.
bool simulation_cycle(scene& s, IOsharemem_server& server, cycle_state& state);

// Cycles paced by a 5 ms pause until the run ends.
void run_simulation(scene& s, IOsharemem_server& server);
