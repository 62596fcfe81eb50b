// banc: plays scenario files on the line without a display, in simulated time when the
// controller asks for lockstep, and reports each check.
#include "batch.h"
#include "command_line.h"
#include "report.h"
#include "scenario.h"

#include <fstream>
#include <iostream>

namespace {

// Each report file is opened before anything runs: a file that cannot be written is a
// wrong command line, said before a minute of runs.
bool open_report(const std::string& path, std::ofstream& file) {
  if (path.empty()) return true;
  file.open(path);
  if (file) return true;
  std::cerr << "banc: impossible d'ecrire \"" << path << "\"\n";
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string error;
  const std::optional<banc::command_line> line = banc::parse_command_line(argc, argv, error);
  if (!line) {
    std::cerr << "banc: " << error << "\n" << banc::usage_text;
    return 2;
  }
  if (line->help) {
    std::cout << banc::usage_text;
    return 0;
  }
  std::vector<banc::scenario> scenarios;
  bool invalid = false;
  for (const std::string& file : line->scenarios) {
    banc::scenario_error failure;
    std::optional<banc::scenario> s = banc::read_scenario(file, failure);
    if (s)
      scenarios.push_back(std::move(*s));
    else {
      std::cerr << failure.message << "\n";
      invalid = true;
    }
  }
  if (invalid) return 3;
  std::ofstream tap, junit;
  if (!open_report(line->tap_file, tap) || !open_report(line->junit_file, junit)) return 2;

  banc::batch_options options;
  options.jobs = line->jobs;
  options.run.wall_limit = std::chrono::milliseconds(static_cast<long long>(line->wall_limit_seconds * 1000));
  options.vcd_dir = line->vcd_dir;
  options.log_dir = line->log_dir;
  const banc::batch_outcome outcome = banc::run_batch(scenarios, line->controller, options);
  if (!outcome.start_error.empty()) {
    std::cerr << "banc: le controleur \"" << line->controller.front() << "\" n'a pas pu etre lance: "
              << outcome.start_error << "\n";
    return 4;
  }
  banc::write_human_report(std::cout, outcome.results);
  if (tap.is_open()) banc::write_tap(tap, outcome.results);
  if (junit.is_open()) banc::write_junit(junit, outcome.results);
  for (const banc::scenario_result& r : outcome.results)
    if (!r.passed()) return 1;
  return 0;
}
