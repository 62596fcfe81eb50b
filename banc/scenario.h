// A scenario: what the operator does and when, which faults come and go, and what the
// run must show. Read from a TOML file that a teacher writes by hand; every time is
// simulated time, in seconds (one cycle of the line is 5 ms).
#pragma once

#include "faults.h"
#include "operator_station.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace banc {

constexpr double cycle_seconds = 0.005;

// Something the run shows, at a cycle: a line of the line's log ("TRANSFERT",
// " DESTRUCTION", compared whole), or an edge of a signal of the block ("pp=1", "MT=0":
// the cycle in which it takes that value, from another).
struct event {
  enum class kind { log_line, edge };
  kind what = kind::log_line;
  std::string text;    // the log line, or the signal's name for an edge
  int value = 0;       // an edge's new value
  std::string source;  // as written in the file, for the reports
};

// When something happens: at a simulated time, or `delay` after the `occurrence`-th
// time `after` was seen (1 the first).
struct moment {
  std::optional<double> at;
  std::optional<event> after;
  int occurrence = 1;
  double delay = 0;
};

// The operator's buttons and clicks, named as on the line's window.
enum class button { piece, couvercle, interv, init, dc, ac, atu, pv };

struct action {
  moment when;
  button which = button::piece;
  double hold = 0.2;  // seconds held down (a click on "piece" or "couvercle" acts once)
  int line = 0;       // in the file
};

// One fault of the engine, on from `from` until `until` (for good when none).
struct fault {
  std::variant<input_number, output_number, slow_part, std::monostate> target;  // monostate: the magazine
  sensor_fault sensor = sensor_fault::none;        // for an input
  actuator_fault actuator = actuator_fault::none;  // for an output
  moment from;
  std::optional<moment> until;
  int line = 0;
};

// Checks, each with the name the reports give it (its kind and subject when none).
struct count_check {  // `compte`: an event seen at least `at_least` times, before `before`
  event what;
  int at_least = 1;
  std::optional<double> before;
};
struct order_check {  // `ordre`: these events seen in this order
  std::vector<event> events;
};
enum class forbidden { lid_off_glue, output_during_atu, boxes_touching };
struct never_check {  // `jamais`
  forbidden what;
};
struct outputs_zero_check {  // `sorties_nulles_apres` + `cycles`: every output 0 within
  event after;               // that many cycles of each occurrence of the event
  int cycles = 1;
};
struct message_check {  // `message`: a line of the controller's stderr matches, before
  std::string pattern;  // `before` when given (ECMAScript regular expression)
  std::optional<double> before;
};
struct controller_check {  // `controleur`: "en_marche" at the end, or "termine" with
  bool running = true;     // its status when `status` is given
  std::optional<int> status;
};

struct check {
  std::string name;
  std::variant<count_check, order_check, never_check, outputs_zero_check, message_check, controller_check> what;
  int line = 0;
};

struct scenario {
  std::string file;  // as given on the command line
  std::string name;  // `nom`
  double limit = 0;  // `limite`, simulated seconds
  std::vector<action> actions;
  std::vector<fault> faults;
  std::vector<check> checks;
};

// A file that cannot serve: "file:line: reason" (line 0 when the file cannot be read).
struct scenario_error {
  std::string message;
};

// Reads and checks a scenario file; on failure `error` holds "file:line: reason".
std::optional<scenario> read_scenario(const std::string& path, scenario_error& error);

// Parses an event as written in a file: "pp=1" (a signal of the block and 0 or 1) is an
// edge, anything else a log line. False for an edge on an unknown signal.
bool parse_event(const std::string& text, event& parsed);

}  // namespace banc
