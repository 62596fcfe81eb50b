// The recordings checked as their users read them: gtkwave's converter and sigrok.
#pragma once

#include "vcd_table.h"

#include <string>
#include <vector>

// What vcd2fst said converting the file (empty when it had nothing to say), its status,
// and the file read back from the converted FST through fst2vcd.
struct gtkwave_reading {
  int status = -1;
  std::string said;
  vcd_table round_trip;
};
gtkwave_reading read_with_gtkwave(const std::string& vcd_path);

// sigrok's channels, and the successive states of its samples (the bits of every
// channel in channel order, each state once however many samples hold it); `said`
// holds anything it wrote on stderr.
struct sigrok_reading {
  int status = -1;
  std::string said;
  std::vector<std::string> channels;
  std::vector<std::string> states;
};
sigrok_reading read_with_sigrok(const std::string& vcd_path);

// The cycles of a recording, in order, as numbers.
std::vector<long long> recorded_cycles(const vcd_table& table);
