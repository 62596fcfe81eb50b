/*
 * Runs the line for a scripted number of cycles without drawing anything. In each cycle, every
 * output is written through a shared-memory client as the script commands it, the fault schedule
 * acts, one simulation_cycle runs with a scripted operator, and then the inputs, the block's
 * outputs and the part positions are recorded. Positions are flattened into vectors of doubles so
 * that two runs compare exactly with ==. whole_cycle_script gives the standard script, and
 * without_command and with_command derive scripts whose fault-free runs a faulted run is checked
 * against.
 */
#include "headless_line.h"

#include "IOshare.h"
#include "chaine.h"
#include "controller_launch.h"
#include "scene.h"
#include "window_station.h"

#include <memory>
#include <ostream>
#include <sstream>

// This order must match the order in which where_parts_stand returns its groups.
const char* const part_groups[10] = {"transfert", "ventouse", "presse", "poste1", "poste2",
                                     "poste3",    "amenee",   "tapis",  "magasin", "couvercle libre"};

std::ostream& operator<<(std::ostream& out, const group_place& place) {
  for (double value : place) out << value << ' ';
  return out;
}

// A click exists only in the cycle it is scripted for; every other cycle gives none.
operator_action scripted_station::next_action() {
  auto it = actions.find(cycle);
  return it == actions.end() ? operator_action::none : it->second;
}

namespace {

// The clock returns the same second on every call, so runs never depend on wall time.
long fixed_clock() { return 1000; }

// A part and whatever it carries, in exact positions; a part carrying nothing ends
// with a mark, so that two lists of parts never read alike.
void add_part(group_place& place, movepart* part) {
  // This follows the chain of carried parts, recording two exact coordinates for each one.
  for (; part != nullptr; part = part->part_have_link()) {
    place.push_back(part->actual_precision_first_xpos());
    place.push_back(part->actual_precision_first_ypos());
  }
  place.push_back(-1);
}

group_place parts_place(std::initializer_list<movepart*> parts) {
  group_place place;
  for (movepart* part : parts) add_part(place, part);
  return place;
}

// The belt's traveling value comes first, so belts that moved differently differ even when their
// boxes match.
group_place belt_place(hbelt& belt) {
  group_place place{belt.traveling()};
  for (movepart* box : belt.part_list()) add_part(place, box);
  return place;
}

// With no dropped lid, the last group is empty.
std::array<group_place, 10> where_parts_stand(scene& s) {
  group_place magazine;
  for (movepart* lid : s.lid_magazine) add_part(magazine, lid);
  return {parts_place({&s.transfer_head}),
          parts_place({&s.suction_head}),
          parts_place({&s.press_head}),
          parts_place({&s.station_1.head_above, &s.station_1.head_below}),
          parts_place({&s.station_2.head_above, &s.station_2.head_below}),
          parts_place({&s.station_3.head_above, &s.station_3.head_below}),
          belt_place(s.feed_belt),
          belt_place(s.main_belt),
          magazine,
          s.dropped_lid ? parts_place({s.dropped_lid}) : group_place{}};
}

// An output is on if any of its spans covers the cycle, so overlapping or repeated spans, such as
// RENT's two, are fine.
bool commanded_at(const line_script& script, const std::string& output, int cycle) {
  for (const command_span& span : script.commands)
    if (span.output == output && span.from <= cycle && cycle < span.to) return true;
  return false;
}

}  // namespace

// The piece is clicked at cycle 0 and the lid at cycle 1000. Spans of one output never overlap
// here, and each span's end is its first cycle off.
line_script whole_cycle_script() {
  line_script script;
  script.length = 2000;
  script.actions = {{0, operator_action::piece}, {1000, operator_action::couvercle}};
  script.commands = {
      {"MTA", 0, 450},    {"MT", 0, 1950},                                  // the box's way
      {"RENT", 60, 112},  {"SORT", 132, 217},                               // a lid out
      {"DESV", 218, 232}, {"ASPI", 232, 1250}, {"MONV", 240, 262},          // taken up
      {"RENT", 262, 330},                                                   // the transfer back
      {"BZ1", 300, 340},  {"BZ2", 400, 440},   {"BZ3", 500, 540},           // the stations
      {"DEPOSE", 800, 820},                                                 // glue
      {"DESV", 1150, 1240}, {"MONV", 1260, 1350},                           // the lid laid
      {"DESP", 1700, 1800}, {"MONP", 1800, 1900},                           // pressed
  };
  return script;
}

// A span of the output is split into one-cycle spans for the cycles kept. For example, BZ1
// 300..340 with drop true on [300, 320) leaves twenty spans, 320..321 through 339..340. Other
// outputs pass unchanged.
line_script without_command(line_script script, const std::string& output, const std::function<bool(int)>& drop) {
  std::vector<command_span> kept;
  for (const command_span& span : script.commands) {
    if (span.output != output) {
      kept.push_back(span);
      continue;
    }
    for (int c = span.from; c < span.to; ++c)
      if (!drop(c)) kept.push_back({output, c, c + 1});
  }
  script.commands = kept;
  return script;
}

// The added span may overlap existing ones; commanded_at treats the output as on wherever any span
// covers it.
line_script with_command(line_script script, const std::string& output, int from, int to) {
  script.commands.push_back({output, from, to});
  return script;
}

line_run run_headless(const line_script& script, const fault_schedule& schedule) {
  std::unique_ptr<IOsharemem_server> server = publish_signals();
  server->mark_for_removal();
  IOsharemem_client controller(server->memory_ident());
  // The actionneur array is zeroed so that values from an earlier run cannot carry into this one.
  std::fill(std::begin(actionneur), std::end(actionneur), 0);
  std::ostringstream log;
  atelier_class atelier;  // never shown: nothing is drawn
  line_run run;
  {
    scene line(atelier, log);
    scripted_station station;
    station.actions = script.actions;
    cycle_state state(fixed_clock, log);
    for (int cycle = 0; cycle < script.length; ++cycle) {
      for (int k = 0; k < output_count; ++k) {
        const std::string name = table_signaux[input_count + k];
        // Every output is written each cycle, zeros included, so a span's end clears the output on
        // the next cycle.
        controller.setreset_output(name, commanded_at(script, name, cycle) ? 1 : 0);
      }
      // The schedule runs before the cycle, so a fault set at cycle n already acts in cycle n.
      if (schedule) schedule(state.faults, cycle);
      station.cycle = cycle;
      simulation_cycle(line, station, *server, state);
      // Receiving after the cycle picks up the inputs that cycle announced, before they are copied
      // into the record.
      controller.receive();
      cycle_record record{where_parts_stand(line), {}, {}};
      for (int i = 0; i < input_count; ++i) record.inputs[i] = controller.input_is_set(table_signaux[i]);
      for (int k = 0; k < output_count; ++k) record.outputs[k] = server->output_value(k);
      run.cycles.push_back(std::move(record));
    }
  }
  run.log = log.str();
  return run;
}
