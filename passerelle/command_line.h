// passerelle's arguments: its options, then -automemlink <ident> as chaine appends it.
#pragma once

#include "gateway.h"

#include <string>

namespace passerelle {

struct command_line {
  gateway_options options;
  int ident = 0;
  bool help = false;
  std::string error;  // why the arguments were refused; empty when they are fine
};

command_line parse_command_line(int argc, const char* const argv[]);

extern const char* const kUsage;

}  // namespace passerelle
