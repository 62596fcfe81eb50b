// The controller's lines on the standard error stream, which it shares with the
// simulator's log: each line leaves whole, in one write, so neither cuts the other.
#pragma once

#include <ostream>
#include <string>

namespace automate {

inline void say(std::ostream& log, const std::string& text) {
  const std::string line = "automate: " + text + '\n';
  log.write(line.data(), static_cast<std::streamsize>(line.size()));
  log.flush();
}

}  // namespace automate
