// Faults a teacher puts on the line. They act on the wire between the line and the
// block, as a broken part would: a stuck sensor, a dead or stuck-on actuator, a slow
// jack, a jammed magazine, a slipping feed belt. A controller knows them only by how
// the line behaves; the block keeps exactly what the controller wrote.
#pragma once

#include "signals.h"

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

enum class sensor_fault { none, stuck_at_0, stuck_at_1 };
enum class actuator_fault { none, dead, stuck_on };

// The parts a fault can slow to one step every second cycle.
enum class slow_part { transfer_jack, suction_jack, press_jack, station_1, station_2, station_3, feed_belt };
constexpr int slow_part_count = 7;

// The line's sensors: every input but the operator's buttons and the timer.
bool is_sensor(input_number input);
// The actuators a fault can act on: every output but the timer's.
bool is_faultable_actuator(output_number output);

// How the log and the teacher's panel name each fault ("capteur p2ok bloque a 0",
// "actionneur MT mort", "verin presse lent").
std::string fault_name(input_number sensor, sensor_fault fault);
std::string fault_name(output_number actuator, actuator_fault fault);
std::string fault_name(slow_part part);
extern const char* const magazine_jam_name;

// The part's short name in its fault's name: "transfert", "poste1", "amenee".
const char* slow_part_label(slow_part part);

class fault_engine {
 public:
  // Every change is written as one line on `log`: "DEFAUT <fault>" when a fault comes,
  // "DEFAUT efface: <fault>[, <fault>...]" when faults go.
  explicit fault_engine(std::ostream& log);

  // Setting what is already set changes nothing and writes nothing. A sensor or an
  // actuator outside those above is refused (std::invalid_argument).
  void set_sensor(input_number sensor, sensor_fault fault);
  void set_actuator(output_number actuator, actuator_fault fault);
  void set_slow(slow_part part, bool slow);
  void set_magazine_jammed(bool jammed);
  // Every fault goes, in one line; nothing is written when none was on.
  void clear_all();

  sensor_fault sensor(input_number input) const { return sensors_[input]; }
  actuator_fault actuator(output_number output) const { return actuators_[output]; }
  bool slow(slow_part part) const { return slow_since_[index(part)].has_value(); }
  bool magazine_jammed() const { return magazine_jammed_; }
  // The faults on, by name, inputs first, then outputs, slowed parts and the magazine.
  std::vector<std::string> active() const;

  // The cycle's side.
  // Counts one more cycle for the slowed parts; called once at the start of a cycle.
  void next_cycle();
  // The value the block receives for an input whose part reads `value`.
  int on_the_wire(input_number input, int value) const;
  // Turns the controller's commands into those the parts obey.
  void obey(int commands[output_count]) const;
  // Whether a part takes its step in this cycle: a slowed part steps in every second
  // cycle after its fault came, beginning with the second.
  bool steps(slow_part part) const;
  bool lids_fall() const { return !magazine_jammed_; }

 private:
  static int index(slow_part part) { return static_cast<int>(part); }
  void came(const std::string& name);
  void went(const std::vector<std::string>& names);

  std::ostream* log_;
  std::array<sensor_fault, input_count> sensors_{};
  std::array<actuator_fault, output_count> actuators_{};
  // For each slowed part, the cycles counted since its fault came.
  std::array<std::optional<long>, slow_part_count> slow_since_{};
  bool magazine_jammed_ = false;
};
