/*
 * Decides whether something seen in a run is a scenario's event: a log line must match in full,
 * and an edge needs the same signal and value.
 */
#include "run_record.h"

#include "scenario_reading.h"

namespace banc {

bool run_record::matches(const seen& s, const event& e) const {
  if (e.what == event::kind::log_line) return s.signal < 0 && s.line == e.text;
  return s.signal >= 0 && signal_number(e.text) == s.signal && s.value == e.value;
}

// The pointers point into events, so they stay valid only until events grows.
std::vector<const seen*> run_record::occurrences(const event& e) const {
  std::vector<const seen*> found;
  for (const seen& s : events)
    if (matches(s, e)) found.push_back(&s);
  return found;
}

}  // namespace banc
