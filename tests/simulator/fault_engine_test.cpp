// The teacher's faults, cycle by cycle and without a display: each acts on the wire
// exactly as the broken part would, and leaves everything else as it was.
#include <gtest/gtest.h>

#include "faults.h"
#include "headless_line.h"

#include <sstream>
#include <stdexcept>

namespace {

// This is a function-local static, so the fault-free run of the whole-cycle script is computed
// once and every test compares against that same run.
const line_run& reference_run() {
  static const line_run run = run_headless(whole_cycle_script());
  return run;
}

// A fault on during the cycles [from, to): set before `from`, cleared before `to`.
template <class Set> fault_schedule during(int from, int to, Set set) {
  // The schedule is called before each cycle, so the fault acts over the cycles from..to-1. If
  // from equals to, both calls happen in the same cycle and the fault ends cleared.
  return [=](fault_engine& faults, int cycle) {
    if (cycle == from) set(faults, true);
    if (cycle == to) set(faults, false);
  };
}

// This walks a's cycles from `from` and the ten groups in order, and names the first cycle and
// group whose positions differ, printing both. It returns nothing when they agree. b must hold at
// least as many cycles as a.
std::string first_difference(const line_run& a, const line_run& b, int from = 0) {
  for (std::size_t n = from; n < a.cycles.size(); ++n)
    for (int g = 0; g < 10; ++g)
      if (a.cycles[n].parts[g] != b.cycles[n].parts[g]) {
        std::ostringstream out;
        out << "cycle " << n << ", " << part_groups[g] << ": " << a.cycles[n].parts[g] << "| " << b.cycles[n].parts[g];
        return out.str();
      }
  return "";
}

// Like first_difference, but compares the inputs and names the first one that differs by its
// signal name.
std::string first_input_difference(const line_run& a, const line_run& b) {
  for (std::size_t n = 0; n < a.cycles.size(); ++n)
    for (int i = 0; i < input_count; ++i)
      if (a.cycles[n].inputs[i] != b.cycles[n].inputs[i])
        return "cycle " + std::to_string(n) + ", input " + table_signaux[i];
  return "";
}

// The log without the fault lines.
std::string events_of(const std::string& log) {
  // rfind at position 0 is a prefix test, so only lines starting with "DEFAUT " are dropped. The
  // result can then be compared with a fault-free run's log.
  std::istringstream in(log);
  std::string line, events;
  while (std::getline(in, line))
    if (line.rfind("DEFAUT ", 0) != 0) events += line + '\n';
  return events;
}

// The reference run's log must hold each milestone of the scripted cycle: the transfer, the glue
// preparation, the lid coupling, the gluing and the destruction.
TEST(HeadlessLine, TheScriptedRunGluesCoversAndPressesABoxWithoutADisplay) {
  const std::string& log = reference_run().log;
  for (const char* event : {"TRANSFERT\n", "PREPARATION COLLE\n", "cap a ete couple a poussoir_vv\n",
                            "ENCOLLAGE !\n", " DESTRUCTION\n"})
    EXPECT_NE(log.find(event), std::string::npos) << event << " missing from\n" << log;
}

// A stuck sensor: the block reads the stuck value while the fault is on, and only then;
// the scene is the same at every cycle.
class StuckSensor : public ::testing::TestWithParam<int> {};

// The parameter is an input index. The scene must match the reference at every cycle because the
// controller's commands are scripted and never read the inputs. The stuck input must read the
// stuck value only in cycles 300 to 1499, and every other input must match the reference. The log
// must hold the set line and the clear line, and without them must equal the reference log.
TEST_P(StuckSensor, OnlyItsInputReadsTheStuckValueAndTheSceneNeverChanges) {
  const auto sensor = input_number(GetParam());
  constexpr int from = 300, to = 1500;
  for (int stuck : {0, 1}) {
    const sensor_fault fault = stuck ? sensor_fault::stuck_at_1 : sensor_fault::stuck_at_0;
    const line_run run = run_headless(whole_cycle_script(), during(from, to, [=](fault_engine& f, bool on) {
                                        f.set_sensor(sensor, on ? fault : sensor_fault::none);
                                      }));
    const line_run& ref = reference_run();
    EXPECT_EQ(first_difference(run, ref), "") << "stuck at " << stuck;
    for (std::size_t n = 0; n < run.cycles.size(); ++n) {
      // This window matches during(): set before cycle `from`, cleared before cycle `to`.
      const bool on = from <= int(n) && int(n) < to;
      for (int i = 0; i < input_count; ++i) {
        const int expected = (on && i == sensor) ? stuck : ref.cycles[n].inputs[i];
        ASSERT_EQ(run.cycles[n].inputs[i], expected) << "cycle " << n << ", " << table_signaux[i] << ", stuck at " << stuck;
      }
    }
    const std::string name = fault_name(sensor, fault);
    EXPECT_NE(run.log.find("DEFAUT " + name + "\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("DEFAUT efface: " + name + "\n"), std::string::npos) << run.log;
    EXPECT_EQ(events_of(run.log), ref.log);
  }
}

// These are the input indices that is_sensor accepts; they serve both to instantiate StuckSensor
// and to count the sensors.
std::vector<int> sensors() {
  std::vector<int> all;
  for (int i = 0; i < input_count; ++i)
    if (is_sensor(input_number(i))) all.push_back(i);
  return all;
}

INSTANTIATE_TEST_SUITE_P(EverySensor, StuckSensor, ::testing::ValuesIn(sensors()),
                         [](const auto& info) { return std::string(table_signaux[info.param]); });

// The five inputs checked here are not sensors, so a stuck-at fault on them throws
// invalid_argument and writes nothing to the log.
TEST(Sensors, TheLineHasEighteenAndTheOperatorsButtonsAndTheTimerAreNone) {
  EXPECT_EQ(sensors().size(), 18u);
  for (input_number input : {in_dc, in_ac, in_atu, in_init, in_timer10t}) {
    EXPECT_FALSE(is_sensor(input)) << table_signaux[input];
    std::ostringstream log;
    fault_engine faults(log);
    EXPECT_THROW(faults.set_sensor(input, sensor_fault::stuck_at_1), std::invalid_argument);
    EXPECT_EQ(log.str(), "");
  }
}

// A dead actuator is an actuator the controller does not command, a stuck-on one an
// actuator it commands: the scene and the inputs are those of that run, at every
// cycle; the block keeps the outputs the controller wrote.
struct ActuatorCase {
  output_number actuator;
  int stuck_from;  // a window of 20 cycles in which the script leaves it off
};

// Outputs follow the inputs in table_signaux, hence the offset of input_count.
void PrintTo(const ActuatorCase& c, std::ostream* out) { *out << table_signaux[input_count + c.actuator]; }

class ActuatorFault : public ::testing::TestWithParam<ActuatorCase> {};

// The faulted run must match the equivalent script's run in scene and inputs. Its scene must
// differ from the reference, or the fault did nothing. Its outputs must equal the reference at
// every cycle, since the block keeps what the controller wrote. Its log without fault lines must
// equal the equivalent run's log.
void expect_same_line(const line_run& faulted, const line_run& equivalent, const std::string& what) {
  EXPECT_EQ(first_difference(faulted, equivalent), "") << what;
  EXPECT_EQ(first_input_difference(faulted, equivalent), "") << what;
  EXPECT_NE(first_difference(faulted, reference_run()), "") << what << " changed nothing in the scene";
  for (std::size_t n = 0; n < faulted.cycles.size(); ++n)
    ASSERT_EQ(faulted.cycles[n].outputs, reference_run().cycles[n].outputs) << what << ", cycle " << n;
  EXPECT_EQ(events_of(faulted.log), equivalent.log) << what;
}

// The dead window runs from the start of the actuator's first span to that span's midpoint, and it
// is compared with the script that omits those cycles. The stuck-on window is 20 cycles from
// stuck_from, compared with the script that adds that span.
TEST_P(ActuatorFault, DeadIsNotCommandedAndStuckOnIsCommanded) {
  const ActuatorCase c = GetParam();
  const std::string name = table_signaux[input_count + c.actuator];
  const line_script script = whole_cycle_script();
  int from = -1, to = -1;
  for (const command_span& span : script.commands)
    if (span.output == name && from < 0) from = span.from, to = span.from + (span.to - span.from) / 2;

  const line_run dead = run_headless(script, during(from, to, [&](fault_engine& f, bool on) {
                                       f.set_actuator(c.actuator, on ? actuator_fault::dead : actuator_fault::none);
                                     }));
  expect_same_line(dead, run_headless(without_command(script, name, [&](int n) { return from <= n && n < to; })),
                   name + " dead");
  EXPECT_NE(dead.log.find("DEFAUT actionneur " + name + " mort\n"), std::string::npos);
  EXPECT_NE(dead.log.find("DEFAUT efface: actionneur " + name + " mort\n"), std::string::npos);

  const int stuck_to = c.stuck_from + 20;
  const line_run stuck = run_headless(script, during(c.stuck_from, stuck_to, [&](fault_engine& f, bool on) {
                                        f.set_actuator(c.actuator, on ? actuator_fault::stuck_on : actuator_fault::none);
                                      }));
  expect_same_line(stuck, run_headless(with_command(script, name, c.stuck_from, stuck_to)), name + " stuck on");
  EXPECT_NE(stuck.log.find("DEFAUT actionneur " + name + " force\n"), std::string::npos);
}

// Each stuck_from opens a 20-cycle window outside the actuator's spans. For example, ASPI ends at
// 1250 and MTA at 450, and 20..39 ends before every span of RENT, SORT, DESV, MONV, DESP, MONP,
// BZ1, BZ2 and BZ3.
INSTANTIATE_TEST_SUITE_P(
    EveryActuator, ActuatorFault,
    ::testing::Values(ActuatorCase{out_DEPOSE, 760}, ActuatorCase{out_MTA, 450}, ActuatorCase{out_MT, 1950},
                      ActuatorCase{out_ASPI, 1250}, ActuatorCase{out_RENT, 20}, ActuatorCase{out_SORT, 20},
                      ActuatorCase{out_DESV, 20}, ActuatorCase{out_MONV, 20}, ActuatorCase{out_DESP, 20},
                      ActuatorCase{out_MONP, 20}, ActuatorCase{out_BZ1, 20}, ActuatorCase{out_BZ2, 20},
                      ActuatorCase{out_BZ3, 20}),
    [](const auto& info) { return std::string(table_signaux[input_count + info.param.actuator]); });

// TIMER10 is an output, but set_actuator refuses it with invalid_argument.
TEST(ActuatorFaults, TheTimerCannotFail) {
  std::ostringstream log;
  fault_engine faults(log);
  EXPECT_THROW(faults.set_actuator(out_TIMER10, actuator_fault::dead), std::invalid_argument);
}

// Cycles in [from, min(n, to - 1)] in which the part stood still: `every` 1 for each
// of them, 2 for every second one beginning with the first.
int held_cycles(int n, int from, int to, int every) {
  // Example: from 110, to 130, every 2 and n = 115 count cycles 110, 112 and 114, giving 3. Any n
  // of 129 or more counts ten cycles.
  int held = 0;
  for (int m = from; m <= n && m < to; ++m)
    if ((m - from) % every == 0) ++held;
  return held;
}

// While the part is driven, the faulted line is the line without the fault, late by the
// cycles the part stood still; once the drive stops (a jack at its end stop), the same.
void expect_late_by_held_cycles(const line_run& faulted, const line_run& ref, int from, int to, int every,
                                int drive_ends, const std::string& what) {
  for (int n = 0; n < int(faulted.cycles.size()); ++n) {
    // Before drive_ends, faulted cycle n is compared with reference cycle n minus the held cycles.
    // From drive_ends on, it is compared with the same cycle number. ASSERT_GE keeps the index
    // from going negative.
    const int m = n < drive_ends ? n - held_cycles(n, from, to, every) : n;
    ASSERT_GE(m, 0);
    for (int g = 0; g < 10; ++g)
      ASSERT_EQ(faulted.cycles[n].parts[g], ref.cycles[m].parts[g])
          << what << ": cycle " << n << " against cycle " << m << " of the run without the fault, " << part_groups[g];
  }
}

struct SlowCase {
  slow_part part;
  const char* output;
  int from, to;  // the command
};

void PrintTo(const SlowCase& c, std::ostream* out) { *out << fault_name(c.part); }

class SlowPart : public ::testing::TestWithParam<SlowCase> {};

// There is one command span and a piece at cycle 0, over 700 cycles. The part is slow in cycles
// 110 to 129 and holds every second one of them, so it runs ten cycles late until the command ends
// at c.to. For MTA, c.to equals the length, so it stays late to the end. The set and clear lines
// must follow each other directly in the log.
TEST_P(SlowPart, StepsEverySecondCycleAndGoesOnAtFullSpeedOnceCleared) {
  const SlowCase c = GetParam();
  line_script script{{{c.output, c.from, c.to}}, {{0, operator_action::piece}}, 700};
  const line_run ref = run_headless(script);
  constexpr int fault_from = 110, fault_to = 130;
  const line_run slowed = run_headless(script, during(fault_from, fault_to, [&](fault_engine& f, bool on) {
                                         f.set_slow(c.part, on);
                                       }));
  expect_late_by_held_cycles(slowed, ref, fault_from, fault_to, 2, c.to, fault_name(c.part));
  EXPECT_NE(slowed.log.find("DEFAUT " + fault_name(c.part) + "\nDEFAUT efface: " + fault_name(c.part) + "\n"),
            std::string::npos)
      << slowed.log;
}

INSTANTIATE_TEST_SUITE_P(EverySlowPart, SlowPart,
                         ::testing::Values(SlowCase{slow_part::transfer_jack, "SORT", 100, 200},
                                           SlowCase{slow_part::suction_jack, "DESV", 100, 200},
                                           SlowCase{slow_part::press_jack, "DESP", 100, 250},
                                           SlowCase{slow_part::station_1, "BZ1", 100, 180},
                                           SlowCase{slow_part::station_2, "BZ2", 100, 180},
                                           SlowCase{slow_part::station_3, "BZ3", 100, 180},
                                           SlowCase{slow_part::feed_belt, "MTA", 100, 700}),
                         [](const auto& info) { return std::string(slow_part_label(info.param.part)); });

// The jam lasts from 10 to 39 and holds every cycle, so with an empty script the lids are compared
// 30 cycles late for the whole run. The log holds only the two fault lines.
TEST(MagazineJam, TheLidsHangWhileItLastsThenFallAsTheyWouldHave) {
  const line_script still{{}, {}, 200};
  const line_run ref = run_headless(still);
  const line_run jammed =
      run_headless(still, during(10, 40, [](fault_engine& f, bool on) { f.set_magazine_jammed(on); }));
  expect_late_by_held_cycles(jammed, ref, 10, 40, 1, 200, "magasin bloque");
  EXPECT_EQ(jammed.log, "DEFAUT magasin bloque\nDEFAUT efface: magasin bloque\n");
}

// Repeating a fault logs nothing, while changing a sensor's stuck value logs a new line. clear_all
// names each active fault once, sensors, then actuators, then slow parts, then the magazine. The
// second clear_all logs nothing.
TEST(FaultLog, EachChangeIsOneLineAndClearingAllNamesEveryFaultOnce) {
  std::ostringstream log;
  fault_engine faults(log);
  faults.set_sensor(in_p2ok, sensor_fault::stuck_at_0);
  faults.set_sensor(in_p2ok, sensor_fault::stuck_at_0);
  faults.set_sensor(in_p2ok, sensor_fault::stuck_at_1);
  faults.set_actuator(out_MT, actuator_fault::dead);
  faults.set_slow(slow_part::press_jack, true);
  faults.set_slow(slow_part::feed_belt, true);
  faults.set_magazine_jammed(true);
  faults.set_actuator(out_ASPI, actuator_fault::stuck_on);
  faults.clear_all();
  faults.clear_all();
  EXPECT_EQ(log.str(),
            "DEFAUT capteur p2ok bloque a 0\n"
            "DEFAUT capteur p2ok bloque a 1\n"
            "DEFAUT actionneur MT mort\n"
            "DEFAUT verin presse lent\n"
            "DEFAUT tapis amenee patine\n"
            "DEFAUT magasin bloque\n"
            "DEFAUT actionneur ASPI force\n"
            "DEFAUT efface: capteur p2ok bloque a 1, actionneur MT mort, actionneur ASPI force, verin presse lent, "
            "tapis amenee patine, magasin bloque\n");
  EXPECT_TRUE(faults.active().empty());
}

}  // namespace
