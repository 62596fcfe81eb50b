// A naive first attempt at the gluing line, kept on purpose as a controller that
// fails: both belts always run, glue is laid while a box is at station 1, and that
// is all. It never takes a lid, never stops for ATU and says nothing about faults,
// so the shipped scenarios show what a grading run reports for such a program:
//
//   banc scenarios/*.toml -- ./controleur_naif
//
// Built alone: g++ controleur_naif.cpp $(pkg-config --cflags --libs ioshare)
#include "IOshare.h"
#include "ioshare_c.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

void react(IOsharemem_client& link) {
  link.setreset_output("MTA", 1);
  link.setreset_output("MT", 1);
  link.setreset_output("DEPOSE", link.input_is_set("p1ok") == 1 ? 1 : 0);
}

}  // namespace

int main(int argc, char* argv[]) {
  int ident = 0;
  if (ioshare_ident_from_argv(argc, argv, &ident) != IOSHARE_OK) {
    std::fprintf(stderr, "controleur_naif: %s\n", ioshare_last_error());
    return 1;
  }
  std::string error;
  std::unique_ptr<IOsharemem_client> link = IOsharemem_client::attach(ident, error);
  if (!link) {
    std::fprintf(stderr, "controleur_naif: %s\n", error.c_str());
    return 1;
  }
  link->request_lockstep(true);
  for (;;) {
    int cycle = link->wait_next_cycle(1000);
    if (cycle < 0) break;
    if (cycle == 0) continue;
    react(*link);
    link->outputs_refresh();
  }
  link->detach();
  return 0;
}
