// What every report writes the same way: a check's label, the note of a run in real
// time, and text from a scenario or a controller made safe to print.
#pragma once

#include "results.h"

#include <string>

namespace banc {

// Text as valid UTF-8: a byte that begins no valid sequence (a controller may write
// anything on stderr), and the noncharacters U+FFFE and U+FFFF, become "\xHH".
std::string valid_utf8(const std::string& text);

// How a control byte is written where it may not stand as itself: "\n", "\t" or
// "\xHH"; empty for any other byte.
std::string control_escape(char c);

// Text on one line of a terminal: valid UTF-8 whose newlines, tabs and other control
// bytes read "\n", "\t", "\xHH".
std::string one_line(const std::string& text);

// "cinq_boites.toml (cinq boites)", on one line.
std::string scenario_label(const scenario_result& result);

// The note of a run that the controller did not put in lockstep, on one line:
// "cinq_boites.toml: le controleur n'a pas demande le pas a pas: temps reel".
std::string real_time_note(const scenario_result& result);

// "N passed, N failed", counting checks.
std::string counts_line(const std::vector<scenario_result>& results);

}  // namespace banc
