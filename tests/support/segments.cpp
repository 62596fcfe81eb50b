#include "segments.h"

#include "eventually.h"
#include "process.h"

#include <chrono>
#include <regex>
#include <string>

namespace testsupport {

bool segment_listed(int ident) {
  ProcessResult r = run_process({"/usr/bin/ipcs", "-m"}, 10);
  return std::regex_search(r.out, std::regex("\\s" + std::to_string(ident) + "\\s"));
}

bool segment_gone_within(int ident, double seconds) {
  return eventually([&] { return !segment_listed(ident); }, seconds, std::chrono::milliseconds(50));
}

}  // namespace testsupport
