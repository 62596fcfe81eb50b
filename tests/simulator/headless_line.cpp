#include "headless_line.h"

#include "IOshare.h"
#include "chaine.h"
#include "controller_launch.h"
#include "scene.h"
#include "window_station.h"

#include <memory>
#include <sstream>

const char* const part_groups[10] = {"transfert", "ventouse", "presse", "poste1", "poste2",
                                     "poste3",    "amenee",   "tapis",  "magasin", "couvercle libre"};

operator_action scripted_station::next_action() {
  auto it = actions.find(cycle);
  return it == actions.end() ? operator_action::none : it->second;
}

namespace {

long fixed_clock() { return 1000; }

// A part and whatever it carries, in exact positions.
void describe(std::ostream& out, movepart* part) {
  for (; part != nullptr; part = part->part_have_link())
    out << '(' << part->actual_precision_first_xpos() << ',' << part->actual_precision_first_ypos() << ')';
  out << ';';
}

std::string describe_belt(hbelt& belt) {
  std::ostringstream out;
  out << belt.traveling() << ':';
  for (movepart* box : belt.part_list()) describe(out, box);
  return out.str();
}

std::string describe_parts(std::initializer_list<movepart*> parts) {
  std::ostringstream out;
  for (movepart* part : parts) describe(out, part);
  return out.str();
}

std::map<std::string, std::string> where_parts_stand(scene& s) {
  std::ostringstream magazine;
  for (movepart* lid : s.lid_magazine) describe(magazine, lid);
  return {{"transfert", describe_parts({&s.transfer_head})},
          {"ventouse", describe_parts({&s.suction_head})},
          {"presse", describe_parts({&s.press_head})},
          {"poste1", describe_parts({&s.station_1.head_above, &s.station_1.head_below})},
          {"poste2", describe_parts({&s.station_2.head_above, &s.station_2.head_below})},
          {"poste3", describe_parts({&s.station_3.head_above, &s.station_3.head_below})},
          {"amenee", describe_belt(s.feed_belt)},
          {"tapis", describe_belt(s.main_belt)},
          {"magasin", magazine.str()},
          {"couvercle libre", s.dropped_lid ? describe_parts({s.dropped_lid}) : "-"}};
}

bool commanded_at(const line_script& script, const std::string& output, int cycle) {
  for (const command_span& span : script.commands)
    if (span.output == output && span.from <= cycle && cycle < span.to) return true;
  return false;
}

}  // namespace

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

line_script with_command(line_script script, const std::string& output, int from, int to) {
  script.commands.push_back({output, from, to});
  return script;
}

line_run run_headless(const line_script& script, const fault_schedule& schedule) {
  std::unique_ptr<IOsharemem_server> server = publish_signals();
  server->mark_for_removal();
  IOsharemem_client controller(server->memory_ident());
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
        controller.setreset_output(name, commanded_at(script, name, cycle) ? 1 : 0);
      }
      if (schedule) schedule(state.faults, cycle);
      station.cycle = cycle;
      simulation_cycle(line, station, *server, state);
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
