// What chronogramme was asked to do: the file to record into and the controller to
// start, with the block identifier that chaine appended to the command.
#pragma once

#include <string>
#include <vector>

struct chronogramme_request {
  bool valid = false;
  std::string error;                    // the one line for stderr when not valid
  std::string vcd_path;                 // -o
  std::vector<std::string> controller;  // its command line, -automemlink <ident> included
  int ident_mem = 0;
};

chronogramme_request read_command_line(int argc, const char* const argv[]);

extern const char kChronogrammeUsage[];
