/*
 * Lists the `.toml` files in the `scenarios` folder under `source_dir` as paths such as
 * `scenarios/x.toml`, sorted by name.
 */
#include "shipped_scenarios.h"

#include <algorithm>
#include <filesystem>

namespace testsupport {

std::vector<std::string> shipped_scenarios(const std::string& source_dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(source_dir) / "scenarios"))
    if (e.path().extension() == ".toml") files.push_back("scenarios/" + e.path().filename().string());
  // A directory iterator gives no fixed order, so sorting is what keeps the list, and the reports
  // built from it, the same on every machine.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace testsupport
