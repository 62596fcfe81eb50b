// The line run without a display: a scene whose window is never shown, a real block, an
// operator whose clicks and held buttons are scripted, and a controller whose commands
// are fixed in advance, whatever the inputs say. Each run records, after every cycle,
// where each group of parts stands and what the block holds.
#pragma once

#include "cycle.h"
#include "faults.h"
#include "operator_station.h"

#include <array>
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

// An operator without a window: clicks given by cycle, buttons held by the test.
class scripted_station : public operator_station {
 public:
  std::map<int, operator_action> actions;  // by cycle
  std::set<operator_button> down;
  int cycle = 0;                           // the cycle about to run

  operator_action next_action() override;
  bool held(operator_button button) override { return down.count(button) != 0; }
  bool present() override { return true; }
  bool quit_requested() override { return false; }
  bool must_end_wait() override { return false; }
  void cycle_drawn() override {}
};

// One output written 1 by the controller in the cycles [from, to), 0 otherwise.
struct command_span {
  std::string output;
  int from, to;
};

struct line_script {
  std::vector<command_span> commands;
  std::map<int, operator_action> actions;
  int length;  // cycles
};

// Where one group of parts stands: the positions of each part and of what it carries,
// and a belt's travelling mark.
using group_place = std::vector<double>;

// After one cycle: where each group stands (in the order of part_groups), the inputs
// and outputs of the block.
struct cycle_record {
  std::array<group_place, 10> parts;
  std::array<int, input_count> inputs;
  std::array<int, output_count> outputs;
};

struct line_run {
  std::vector<cycle_record> cycles;
  std::string log;  // the line's log, with the faults' lines
};

// Called before each cycle, to set or clear faults.
using fault_schedule = std::function<void(fault_engine& faults, int cycle)>;

// A box fed, carried past every station, glued, covered and pressed, with every
// actuator commanded at some time, over 2,000 cycles.
line_script whole_cycle_script();

line_run run_headless(const line_script& script, const fault_schedule& faults = nullptr);

// The script without `output` commanded in the cycles of `drop` (those for which it is true).
line_script without_command(line_script script, const std::string& output, const std::function<bool(int)>& drop);
// The script with `output` commanded in [from, to) as well.
line_script with_command(line_script script, const std::string& output, int from, int to);

// The groups of parts a record holds, in order: "transfert", "ventouse", "presse", "poste1",
// "poste2", "poste3", "amenee" (the feed belt and its boxes), "tapis" (the main belt
// and its boxes, with their glue and lids), "magasin", "couvercle libre".
extern const char* const part_groups[10];

std::ostream& operator<<(std::ostream& out, const group_place& place);
