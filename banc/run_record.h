// What a run showed, cycle by cycle: the line's log, the edges of the block's signals,
// the controller's lines, what must never happen, and how the controller fared.
#pragma once

#include "scenario.h"

#include <optional>
#include <string>
#include <vector>

namespace banc {

// One thing seen: a log line, or a signal taking a value (`signal` its number in the
// table, inputs then outputs). `order` counts everything seen in the run, so that two
// events of one cycle keep the order they came in.
struct seen {
  long cycle = 0;
  long order = 0;
  std::string line;  // a log line, or empty for an edge
  int signal = -1;
  int value = 0;
};

struct run_record {
  std::vector<seen> events;                                  // log lines and edges, in order
  std::vector<std::pair<long, std::string>> controller_lines;  // its stderr, by cycle
  std::vector<std::vector<int>> outputs;                     // by cycle (index 0: cycle 1)
  // The first cycle at which each forbidden thing happened.
  std::optional<long> lid_off_glue, output_during_atu, boxes_touching;
  bool attached = false;             // the controller attached to the block
  std::optional<long> unanswered;    // the cycle it did not answer in time
  std::optional<long> controller_end;  // the cycle in which it was seen ended
  int controller_status = 0;
  long cycles = 0;

  bool matches(const seen& s, const event& e) const;
  // The cycles at which `e` was seen, in order.
  std::vector<const seen*> occurrences(const event& e) const;
};

}  // namespace banc
