#include "results.h"

#include "scenario.h"

#include <cmath>
#include <cstdio>

namespace banc {

// One cycle is 5 ms: whole milliseconds, so the text is exact and the same everywhere.
std::string seconds_text(long cycles) {
  const long long ms = static_cast<long long>(cycles) * 5;
  const long long whole = ms < 0 ? -ms : ms;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%03lld s", ms < 0 ? "-" : "", whole / 1000, whole % 1000);
  return text;
}

long cycles_of_seconds(double seconds) { return std::lround(seconds / cycle_seconds); }

}  // namespace banc
