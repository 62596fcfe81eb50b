// passerelle: a Modbus TCP server on the shared block, so that a PLC or a soft PLC
// drives the line as any controller does; started as `chaine passerelle [options]`.
#include "command_line.h"
#include "gateway.h"

#include <csignal>
#include <iostream>

int main(int argc, char* argv[]) {
  const passerelle::command_line line = passerelle::parse_command_line(argc, argv);
  if (line.help) {
    std::cout << passerelle::kUsage;
    return 0;
  }
  if (!line.error.empty()) {
    std::cerr << "passerelle: " << line.error << '\n' << passerelle::kUsage;
    return 1;
  }
  // A client gone while its reply is sent ends that connection, not the gateway.
  std::signal(SIGPIPE, SIG_IGN);
  std::string error;
  const std::unique_ptr<passerelle::gateway> gateway =
      passerelle::gateway::open(line.ident, line.options, std::cerr, error);
  if (!gateway) {
    std::cerr << "passerelle: " << error << '\n';
    return 1;
  }
  gateway->serve();
  return 0;
}
