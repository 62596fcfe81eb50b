// The scenario files shipped with banc.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The shipped scenarios, in the order a shell's glob gives them, relative to the source
// folder `source_dir` so that the reports name them the same on every machine.
std::vector<std::string> shipped_scenarios(const std::string& source_dir);

}  // namespace testsupport
