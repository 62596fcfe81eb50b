#include "run_record.h"

#include "signals.h"

#include <cstring>

namespace banc {

namespace {

int signal_number(const std::string& name) {
  for (int n = 0; n < signal_count; ++n)
    if (name == table_signaux[n]) return n;
  return -1;
}

}  // namespace

bool run_record::matches(const seen& s, const event& e) const {
  if (e.what == event::kind::log_line) return s.signal < 0 && s.line == e.text;
  return s.signal >= 0 && s.signal == signal_number(e.text) && s.value == e.value;
}

std::vector<const seen*> run_record::occurrences(const event& e) const {
  std::vector<const seen*> found;
  for (const seen& s : events)
    if (matches(s, e)) found.push_back(&s);
  return found;
}

}  // namespace banc
