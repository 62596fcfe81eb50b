// A scripted controller for the simulator's process tests: it takes one lid from the
// magazine onto the suction pad, then runs the belts and the glue, lays the lid on the
// first glued box and waits for the simulator to end.
//
// The pad must stop exactly one pixel above the lid, so this controller acts to the
// cycle: it watches the input clock and writes each command between two cycles.
#include "IOshare.h"
#include "shared_block.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/shm.h>
#include <unistd.h>

namespace {

class paced_controller {
 public:
  explicit paced_controller(int ident)
      : client(ident), block(static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, SHM_RDONLY))) {}

  // Waits for the next input cycle and takes its inputs; the end of the simulation
  // ends the controller.
  int next_cycle() {
    int seen = clock();
    // A simulator that stopped cycling without ending (killed, or a failing test) must
    // not leave this process behind.
    for (int waited_us = 0; clock() == seen; waited_us += 100) {
      if (waited_us > kGiveUpUs) give_up();
      usleep(100);
    }
    if (clock() < 0 || client.receive() < 0) finish();
    return clock();
  }

  int in(const char* name) { return client.input_is_set(name); }
  void set(const char* name, int value) { client.setreset_output(name, value); }

  void wait_for(const char* name, int value) {
    while (in(name) != value) next_cycle();
  }

  void cycles(int n) {
    for (int i = 0; i < n; ++i) next_cycle();
  }

  // The output at 1 for exactly `n` cycles of the simulator. False when a write could
  // not be placed between two cycles (this process was held up): the count is then
  // unknown.
  bool hold_for_cycles(const char* name, int n) {
    int start = write_between_cycles(name, 1);
    if (start < 0) return false;
    while (clock() >= 0 && clock() < start + n) usleep(100);
    int end = write_between_cycles_at(name, 0, start + n);
    return end == start + n;
  }

  [[noreturn]] void finish() {
    std::fprintf(stderr, "controleur: terminaison recue\n");
    std::exit(0);
  }

  [[noreturn]] void give_up() {
    std::fprintf(stderr, "controleur: plus de cycle, abandon\n");
    std::exit(3);
  }

 private:
  static constexpr int kGiveUpUs = 30 * 1000 * 1000;

  int clock() { return __atomic_load_n(&block->input_clock, __ATOMIC_ACQUIRE); }

  // The simulator reads the outputs right after announcing its inputs: a write a
  // millisecond after the clock moved lands after that read and before the next.
  int write_between_cycles(const char* name, int value) { return write_between_cycles_at(name, value, next_cycle()); }

  int write_between_cycles_at(const char* name, int value, int cycle) {
    if (clock() != cycle) return -1;
    usleep(1000);
    set(name, value);
    return clock() == cycle ? cycle : -1;
  }

  IOsharemem_client client;
  ioshare::SharedBlock* block;
};

void take_lid_onto_pad(paced_controller& c) {
  c.set("RENT", 1);
  c.wait_for("te", 1);
  c.cycles(20);  // the lowest lid drops onto the retracted head and is taken
  c.set("RENT", 0);
  c.set("SORT", 1);
  c.wait_for("ts", 1);
  c.set("SORT", 0);
  for (;;) {
    c.set("MONV", 1);
    c.wait_for("vh", 1);
    c.set("MONV", 0);
    // From fully up, 24 steps leave the pad one pixel above the lid.
    if (c.hold_for_cycles("DESV", 24)) break;
    c.set("DESV", 0);
  }
  c.set("ASPI", 1);
  c.wait_for("vide", 1);
  c.set("MONV", 1);
  c.wait_for("vh", 1);
  c.set("MONV", 0);
  c.set("RENT", 1);
}

void glue_and_cover_one_box(paced_controller& c) {
  c.set("DEPOSE", 1);
  c.set("MTA", 1);
  c.set("MT", 1);
  c.wait_for("p2ok", 1);  // the box now spans the point under the suction head
  c.set("ASPI", 0);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3 || std::strcmp(argv[1], "-automemlink") != 0) return 2;
  paced_controller controller(std::atoi(argv[2]));
  take_lid_onto_pad(controller);
  glue_and_cover_one_box(controller);
  for (;;) controller.next_cycle();
}
