// A scripted controller for the simulator's process tests: it takes one lid from the
// magazine onto the suction pad, then runs the belts and the glue, lays the lid on the
// first glued box and waits for the simulator to end. With the argument "lid-only" it
// stops once the lid is lifted.
//
// The pad must stop exactly one pixel above the lid, so this controller runs in
// lockstep: the simulator waits for its answer to every cycle, and an output held for
// n cycles acts for exactly n cycles, however loaded the machine. It starts at a fixed
// cycle and writes on standard output the cycle at which each watched input changes,
// so that two runs can be compared.
#include "IOshare.h"
#include "shared_block.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/shm.h>

namespace {

// The magazine's lids have settled long before: every run starts from the same scene.
constexpr int kStartCycle = 200;
// A simulator that stops cycling without ending (a failing test) must not leave this
// process behind.
constexpr int kGiveUpMs = 30000;

const char* const watched_inputs[] = {"te", "ts", "vh", "vb", "vide", "pp", "p2ok", "colle"};
constexpr int kWatched = sizeof watched_inputs / sizeof watched_inputs[0];

class lockstep_controller {
 public:
  explicit lockstep_controller(int ident)
      : client(ident), block(static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, SHM_RDONLY))) {
    client.request_lockstep(true);
    while (next_cycle() < kStartCycle) {
    }
  }

  // Answers the cycle in hand with the outputs written so far, then takes the next.
  int next_cycle() {
    client.outputs_refresh();
    int result = client.wait_next_cycle(kGiveUpMs);
    if (result < 0) finish();
    if (result == 0) give_up();
    int cycle = __atomic_load_n(&block->input_clock, __ATOMIC_ACQUIRE);
    report_changes(cycle);
    return cycle;
  }

  int in(const char* name) { return client.input_is_set(name); }
  void set(const char* name, int value) { client.setreset_output(name, value); }

  void wait_for(const char* name, int value) {
    while (in(name) != value) next_cycle();
  }

  void cycles(int n) {
    for (int i = 0; i < n; ++i) next_cycle();
  }

  // The output at 1 for exactly `n` cycles of the simulator.
  void hold_for_cycles(const char* name, int n) {
    set(name, 1);
    cycles(n);
    set(name, 0);
  }

  void say(const char* event) {
    std::printf("%s\n", event);
    std::fflush(stdout);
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
  void report_changes(int cycle) {
    for (int i = 0; i < kWatched; ++i) {
      int value = in(watched_inputs[i]);
      if (value == seen[i]) continue;
      seen[i] = value;
      std::printf("%d %s=%d\n", cycle, watched_inputs[i], value);
    }
    std::fflush(stdout);
  }

  IOsharemem_client client;
  ioshare::SharedBlock* block;
  int seen[kWatched] = {};
};

void take_lid_onto_pad(lockstep_controller& c) {
  c.set("RENT", 1);
  c.wait_for("te", 1);
  c.cycles(20);  // the lowest lid drops onto the retracted head and is taken
  c.set("RENT", 0);
  c.set("SORT", 1);
  c.wait_for("ts", 1);
  c.set("SORT", 0);
  c.set("MONV", 1);
  c.wait_for("vh", 1);
  c.set("MONV", 0);
  // From fully up, 24 steps leave the pad one pixel above the lid.
  c.hold_for_cycles("DESV", 24);
  c.set("ASPI", 1);
  c.wait_for("vide", 1);
  c.set("MONV", 1);
  c.wait_for("vh", 1);
  c.set("MONV", 0);
  c.say("couvercle leve");
  c.set("RENT", 1);
}

void glue_and_cover_one_box(lockstep_controller& c) {
  c.set("DEPOSE", 1);
  c.set("MTA", 1);
  c.set("MT", 1);
  c.wait_for("p2ok", 1);  // the box now spans the point under the suction head
  c.set("ASPI", 0);
}

}  // namespace

int main(int argc, char* argv[]) {
  bool lid_only = argc == 4 && std::strcmp(argv[1], "lid-only") == 0;
  if (argc != 3 + (lid_only ? 1 : 0) || std::strcmp(argv[argc - 2], "-automemlink") != 0) return 2;
  lockstep_controller controller(std::atoi(argv[argc - 1]));
  take_lid_onto_pad(controller);
  if (!lid_only) glue_and_cover_one_box(controller);
  for (;;) controller.next_cycle();
}
