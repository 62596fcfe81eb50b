// automate: the reference controller of the gluing line, started by the simulator as
// `chaine automate`. It answers every cycle in lockstep, so that the same clicks give
// the same run on any machine and under any load. Its charts move on what it sees of the
// line, never on a count of cycles since it attached: the line has run for a while by
// then, and nothing moves before "DC".
#include "IOshare.h"
#include "controller.h"
#include "line_signals.h"
#include "say.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

// A simulator held still (its about box open) is waited for; one that ended or died
// ends the controller.
constexpr int kCycleWaitMs = 1000;

int usage() {
  std::cerr << "usage: automate -automemlink <ident_mem>\n";
  return 1;
}

bool parse_ident(int argc, char* argv[], int& ident) {
  return argc == 3 && std::strcmp(argv[1], "-automemlink") == 0 && ioshare::parse_ident(argv[2], ident);
}

}  // namespace

int main(int argc, char* argv[]) {
  int ident = 0;
  if (!parse_ident(argc, argv, ident)) return usage();
  IOsharemem_client client(ident);
  client.request_lockstep(true);
  automate::controller line(std::cerr);
  for (;;) {
    int cycle = client.wait_next_cycle(kCycleWaitMs);
    if (cycle < 0) break;
    if (cycle == 0) continue;
    automate::write_outputs(client, line.cycle(automate::read_inputs(client)));
    client.outputs_refresh();
  }
  automate::say(std::cerr, "terminaison recue");
  return 0;
}
