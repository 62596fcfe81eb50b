// What the manual controller's command line asks for, and the texts that answer it.
#pragma once

#include <ostream>

struct manuel_request {
  enum class action { help, usage_error, attach };
  action what;
  int ident_mem;  // the block to attach to, when `what` is attach
};

// Reads "-h" or "-automemlink <ident_mem>"; options after those are ignored.
manuel_request read_command_line(int argc, char** argv);

void print_help(std::ostream& out);
void print_usage_error(std::ostream& out);
