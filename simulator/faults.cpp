/*
 * Keeps the teacher's faults and applies them on the wire between line and block. The setters
 * change one fault and log it through came or went, one log_line call each. Each cycle calls
 * next_cycle, then on_the_wire, obey and steps, to bend what the block receives and what the parts
 * do. Sensor and actuator faults sit in arrays indexed by signal number. A slowed part is an
 * optional count of cycles since its fault came, so no value means not slowed.
 */
#include "faults.h"

#include "log_line.h"

#include <stdexcept>

namespace {

const char* const slow_part_labels[slow_part_count] = {"transfert", "ventouse", "presse", "poste1",
                                                        "poste2",    "poste3",   "amenee"};

// Puts ", " before every name but the first: {"poste1 lent", "magasin bloque"} gives "poste1 lent,
// magasin bloque".
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

const char* const magazine_jam_name = "magasin bloque";

// The operator's buttons and the timer fall out by their cases; any other value counts only inside
// the inputs' range, so an out-of-range number cast to input_number is no sensor.
bool is_sensor(input_number input) {
  switch (input) {
    case in_dc:
    case in_ac:
    case in_atu:
    case in_init:
    case in_timer10t:
      return false;
    default:
      return input >= 0 && input < input_count;
  }
}

bool is_faultable_actuator(output_number output) {
  return output >= 0 && output < output_count && output != out_TIMER10;
}

// Any fault but stuck_at_1 reads "bloque a 0"; in this file it is called only with a fault that is
// set, or with the one just cleared.
std::string fault_name(input_number sensor, sensor_fault fault) {
  const std::string name = std::string("capteur ") + table_signaux[sensor];
  return name + (fault == sensor_fault::stuck_at_1 ? " bloque a 1" : " bloque a 0");
}

std::string fault_name(output_number actuator, actuator_fault fault) {
  // Outputs follow the inputs in table_signaux, hence the offset input_count.
  const std::string name = std::string("actionneur ") + table_signaux[input_count + actuator];
  return name + (fault == actuator_fault::stuck_on ? " force" : " mort");
}

const char* slow_part_label(slow_part part) { return slow_part_labels[static_cast<int>(part)]; }

std::string fault_name(slow_part part) {
  if (part == slow_part::feed_belt) return "tapis amenee patine";
  return std::string("verin ") + slow_part_label(part) + " lent";
}

fault_engine::fault_engine(std::ostream& log) : log_(&log) {}

void fault_engine::came(const std::string& name) { log_line(*log_, "DEFAUT " + name); }

void fault_engine::went(const std::vector<std::string>& names) {
  if (!names.empty()) log_line(*log_, "DEFAUT efface: " + joined(names));
}

void fault_engine::set_sensor(input_number sensor, sensor_fault fault) {
  if (!is_sensor(sensor)) throw std::invalid_argument("no sensor can fail at this input");
  const sensor_fault before = sensors_[sensor];
  if (fault == before) return;
  sensors_[sensor] = fault;
  // Clearing logs the fault that was on, by its old kind; any other change, stuck_at_0 to
  // stuck_at_1 included, logs only the new fault.
  if (fault == sensor_fault::none)
    went({fault_name(sensor, before)});
  else
    came(fault_name(sensor, fault));
}

void fault_engine::set_actuator(output_number actuator, actuator_fault fault) {
  if (!is_faultable_actuator(actuator)) throw std::invalid_argument("no actuator can fail at this output");
  const actuator_fault before = actuators_[actuator];
  if (fault == before) return;
  actuators_[actuator] = fault;
  if (fault == actuator_fault::none)
    went({fault_name(actuator, before)});
  else
    came(fault_name(actuator, fault));
}

void fault_engine::set_slow(slow_part part, bool slow_now) {
  if (slow_now == slow(part)) return;
  std::optional<long>& since = slow_since_[index(part)];
  if (slow_now) {
    // Starts at 0: next_cycle makes it 1 in the following cycle, which skips its step, and 2 in
    // the one after, which takes it.
    since = 0;
    came(fault_name(part));
  } else {
    since.reset();
    went({fault_name(part)});
  }
}

void fault_engine::set_magazine_jammed(bool jammed) {
  if (jammed == magazine_jammed_) return;
  magazine_jammed_ = jammed;
  if (jammed)
    came(magazine_jam_name);
  else
    went({magazine_jam_name});
}

void fault_engine::clear_all() {
  // Names are taken before the reset, so the one line lists what was on; with nothing on, went
  // writes nothing.
  const std::vector<std::string> names = active();
  sensors_.fill(sensor_fault::none);
  actuators_.fill(actuator_fault::none);
  slow_since_.fill(std::nullopt);
  magazine_jammed_ = false;
  went(names);
}

std::vector<std::string> fault_engine::active() const {
  std::vector<std::string> names;
  for (int i = 0; i < input_count; ++i)
    if (sensors_[i] != sensor_fault::none) names.push_back(fault_name(input_number(i), sensors_[i]));
  for (int k = 0; k < output_count; ++k)
    if (actuators_[k] != actuator_fault::none) names.push_back(fault_name(output_number(k), actuators_[k]));
  for (int p = 0; p < slow_part_count; ++p)
    if (slow_since_[p]) names.push_back(fault_name(slow_part(p)));
  if (magazine_jammed_) names.emplace_back(magazine_jam_name);
  return names;
}

void fault_engine::next_cycle() {
  for (std::optional<long>& since : slow_since_)
    if (since) ++*since;
}

// Only the sensor's fault decides; with none set the part's value passes unchanged.
int fault_engine::on_the_wire(input_number input, int value) const {
  switch (sensors_[input]) {
    case sensor_fault::stuck_at_0: return 0;
    case sensor_fault::stuck_at_1: return 1;
    case sensor_fault::none: break;
  }
  return value;
}

// Rewrites the caller's array in place; the timer's output is never faulted, so its command passes
// unchanged.
void fault_engine::obey(int commands[output_count]) const {
  for (int k = 0; k < output_count; ++k) {
    if (actuators_[k] == actuator_fault::dead) commands[k] = 0;
    if (actuators_[k] == actuator_fault::stuck_on) commands[k] = 1;
  }
}

bool fault_engine::steps(slow_part part) const {
  const std::optional<long>& since = slow_since_[index(part)];
  // An unslowed part steps every cycle; a slowed one only on even counts, so 1, 2, 3, 4 give skip,
  // step, skip, step.
  return !since || *since % 2 == 0;
}
