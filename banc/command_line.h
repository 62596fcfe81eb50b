// banc's command line: banc [options] <scenario.toml>... -- <controleur> [arguments...]
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace banc {

// Scenario files played at once, at most.
constexpr int max_jobs = 64;

struct command_line {
  std::vector<std::string> scenarios;
  std::vector<std::string> controller;
  int jobs = 1;
  std::string tap_file, junit_file, vcd_dir, log_dir;
  double wall_limit_seconds = 60;
  bool help = false;
};

// The parsed command line, or nothing with `error` set to one line saying why.
std::optional<command_line> parse_command_line(int argc, const char* const argv[], std::string& error);

// The synopsis, for -h and after a wrong command line.
extern const char* const usage_text;

}  // namespace banc
