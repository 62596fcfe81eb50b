// The line's event log: chaine's stderr, which its controller shares.
#pragma once

#include <iosfwd>
#include <string>

// Writes `text` and a newline in one write: a line written in pieces could be cut by
// the controller's output.
void log_line(std::ostream& log, const std::string& text);
