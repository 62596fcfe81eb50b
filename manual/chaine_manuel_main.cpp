/*
 * Entry point of the manual controller: help exits 0, a usage error exits 1, and otherwise it
 * attaches to the given block and runs the panel.
 */
#include "IOshare.h"
#include "activation.h"
#include "command_line.h"

#include <iostream>

int main(int argc, char** argv) {
  const manuel_request request = read_command_line(argc, argv);
  switch (request.what) {
    case manuel_request::action::help:
      print_help(std::cout);
      return 0;
    case manuel_request::action::usage_error:
      print_usage_error(std::cerr);
      return 1;
    case manuel_request::action::attach:
      break;
  }
  IOsharemem_client client(request.ident_mem);
  activation(argc, argv, &client);
  return 0;
}
