// A small controller for the gluing line, in C++: it runs the feed belt; when a box
// reaches the main belt (pp) it runs the main belt; at station 1 (p1ok) it stops the
// belt and clamps the box (BZ1) for one second, then releases it and lets it run on
// until it leaves the line.
//
//   chaine ./controleur_exemple_cpp
//
// Built alone: g++ controleur_exemple.cpp $(pkg-config --cflags --libs ioshare)
#include "IOshare.h"
#include "ioshare_c.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

enum class Step { feeding, to_station, clamped, releasing, leaving };

struct Controller {
  explicit Controller(IOsharemem_client& l) : link(l) {}

  IOsharemem_client& link;
  Step step = Step::feeding;
  Clock::time_point clamped_at;

  bool in(const char* name) { return link.input_is_set(name) == 1; }
  void out(const char* name, int value) { link.setreset_output(name, value); }

  // One cycle: each step holds its outputs and leaves on its condition.
  void react() {
    switch (step) {
      case Step::feeding:
        out("MTA", 1);
        if (in("pp")) {
          out("MT", 1);
          step = Step::to_station;
        }
        break;
      case Step::to_station:
        if (in("p1ok")) {
          out("MT", 0);
          out("BZ1", 1);
          clamped_at = Clock::now();
          std::fprintf(stderr, "controleur_exemple: piece bridee au poste 1\n");
          step = Step::clamped;
        }
        break;
      case Step::clamped:
        // The jacks close on the box from both sides: b1s never comes, time decides.
        if (Clock::now() - clamped_at >= std::chrono::seconds(1)) {
          out("BZ1", 0);
          std::fprintf(stderr, "controleur_exemple: piece liberee\n");
          step = Step::releasing;
        }
        break;
      case Step::releasing:
        if (in("b1e")) {
          out("MT", 1);
          step = Step::leaving;
        }
        break;
      case Step::leaving:
        if (!in("p1ok")) step = Step::feeding;
        break;
    }
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  int ident = 0;
  if (ioshare_ident_from_argv(argc, argv, &ident) != IOSHARE_OK) {
    std::fprintf(stderr, "controleur_exemple: %s\n", ioshare_last_error());
    return 1;
  }
  std::string error;
  std::unique_ptr<IOsharemem_client> link = IOsharemem_client::attach(ident, error);
  if (!link) {
    std::fprintf(stderr, "controleur_exemple: %s\n", error.c_str());
    return 1;
  }
  // In lockstep the line waits for each cycle's answer: no box slips past a sensor.
  link->request_lockstep(true);
  Controller controller(*link);
  for (;;) {
    int cycle = link->wait_next_cycle(1000);
    if (cycle < 0) break;
    if (cycle == 0) continue;
    controller.react();
    link->outputs_refresh();
  }
  std::fprintf(stderr, "controleur_exemple: terminaison recue\n");
  link->detach();
  return 0;
}
