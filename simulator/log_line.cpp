/*
 * Writes each log entry whole and flushes it at once.
 */
#include "log_line.h"

#include <ostream>

void log_line(std::ostream& log, const std::string& text) {
  const std::string line = text + '\n';
  log.write(line.data(), static_cast<std::streamsize>(line.size()));
  log.flush();
}
