// The reference controller's charts in lockstep, logging each cycle it answers, for the
// recorder's tests of a whole run: "<cycle> <inputs>", one character per published
// input in the block's order. Arguments: <log file> -automemlink <ident>.
#include "IOshare.h"
#include "controller.h"
#include "line_signals.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// A simulator held still is waited for; one that ended or died ends the controller.
constexpr int kCycleWaitMs = 1000;

char bit(int value) { return value == 0 ? '0' : value == 1 ? '1' : 'x'; }

}  // namespace

int main(int argc, char* argv[]) {
  int ident = 0;
  if (argc != 4 || std::strcmp(argv[2], "-automemlink") != 0 || !ioshare::parse_ident(argv[3], ident)) return 2;
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) return 2;
  IOsharemem_client client(ident);
  client.request_lockstep(true);
  automate::controller line(std::cerr);
  for (;;) {
    const int result = client.wait_next_cycle(kCycleWaitMs);
    if (result < 0) break;
    if (result == 0) continue;
    std::fprintf(log, "%d ", client.copied_cycle());
    for (const std::string& name : client.published_inputs()) std::fputc(bit(client.input_is_set(name)), log);
    std::fputc('\n', log);
    std::fflush(log);
    automate::write_outputs(client, line.cycle(automate::read_inputs(client)));
    client.outputs_refresh();
  }
  std::fclose(log);
  return 0;
}
