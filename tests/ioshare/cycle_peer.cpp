// The other process of the cycle tests: a simulator that publishes whole cycles, or a
// controller that answers them in one of the ways controllers do, driven by its command
// line. What it observes goes to standard output, one line per fact.
#include "IOshare.h"
#include "block_lock.h"

#include <cstdlib>
#include <iostream>
#include <list>
#include <memory>
#include <string>
#include <sys/shm.h>
#include <unistd.h>

namespace {

// A test that fails must not leave this process behind.
constexpr int kGiveUpMs = 20000;

std::int32_t load(const std::int32_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }

// A simulator whose every input holds the number of the cycle it belongs to, one cycle
// every `period_us`, until it is killed.
int serve_uniform(int period_us) {
  std::list<std::string> in;
  for (int i = 0; i < ioshare::kMaxSignals; ++i) in.push_back("i" + std::to_string(i));
  std::list<std::string> out{"X"};
  IOsharemem_server server(in, out);
  server.mark_for_removal();
  std::cout << "ident=" << server.memory_ident() << std::endl;
  for (int n = 1;; ++n) {
    for (int i = 0; i < ioshare::kMaxSignals; ++i) server.setreset_input(i, n);
    server.inputs_go();
    if (period_us > 0) usleep(period_us);
  }
}

// Asks for lockstep, takes one cycle and ends without answering it.
int leave_unanswered(int ident) {
  IOsharemem_client client(ident);
  client.request_lockstep(true);
  std::cout << "ready" << std::endl;
  std::cout << "copied=" << client.wait_next_cycle(kGiveUpMs) << std::endl;
  return 0;
}

// Drops its client, as a C++ controller that is done with the line, and lives on.
int drop_client(int ident, const std::string& how) {
  if (how == "constructed") {
    IOsharemem_client client(ident);
  } else {
    std::string error;
    std::unique_ptr<IOsharemem_client> client = IOsharemem_client::attach(ident, error);
    if (!client) {
      std::cout << error << std::endl;
      return 1;
    }
  }
  std::cout << "dropped" << std::endl;
  for (;;) pause();
}

// A controller of another language, as the shared block's description tells it: it
// asks for lockstep through the byte at the end of the segment, copies each cycle, and
// answers by moving the output clock only. Its answer X is input "n" as it copied it,
// written `delay_ms` after the copy.
int legacy_lockstep(int ident, int delay_ms) {
  auto* block = static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, 0));
  if (block == reinterpret_cast<void*>(-1)) return 1;
  __atomic_store_n(&block->output_clock, 0, __ATOMIC_RELEASE);
  __atomic_store_n(ioshare::lockstep_byte(*block), 1, __ATOMIC_RELEASE);
  std::cout << "ready" << std::endl;
  std::int32_t copied = 0;
  for (;;) {
    std::int32_t clock = load(block->input_clock);
    if (clock < 0) return 0;
    if (clock == copied) {
      usleep(100);
      continue;
    }
    std::int32_t n;
    {
      ioshare::LockGuard guard(*block);
      copied = load(block->input_clock);
      n = load(block->input_values[0]);
    }
    usleep(delay_ms * 1000);
    __atomic_store_n(&block->output_values[0], n, __ATOMIC_RELEASE);
    ioshare::LockGuard guard(*block);
    __atomic_store_n(&block->output_clock, load(block->output_clock) + 1, __ATOMIC_RELEASE);
  }
}

// Answers every cycle it sees with X = that cycle's input "n", first without lockstep.
// After `unpaced` cycles it asks for lockstep, lets the line publish one more cycle and
// only then answers the cycle it holds: one cycle late (unless the line waits for that
// very cycle, the request having come in time). From then on it answers each
// cycle 10 ms after taking it, slower than the line's pause, and logs each cycle it
// answers: "<cycle> <X>".
int late_lockstep(int ident, int unpaced) {
  IOsharemem_client client(ident);
  auto* block = static_cast<const ioshare::SharedBlock*>(shmat(ident, nullptr, SHM_RDONLY));
  for (int answered = 0;; ++answered) {
    const int result = client.wait_next_cycle(kGiveUpMs);
    if (result < 0) return 0;
    if (result == 0) return 3;
    const int x = client.input_is_set("n");
    if (answered == unpaced) {
      client.request_lockstep(true);
      // Unless the request came in time for the line to wait for this very cycle.
      for (int waited_us = 0; load(block->input_clock) == client.copied_cycle() && waited_us < 50000; waited_us += 100)
        usleep(100);
      std::cout << "late " << client.copied_cycle() << std::endl;
    }
    if (answered >= unpaced) usleep(10000);
    client.setreset_output("X", x);
    client.outputs_refresh();
    if (answered >= unpaced) std::cout << client.copied_cycle() << " " << x << std::endl;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "serve-uniform" && argc == 3) return serve_uniform(std::atoi(argv[2]));
  if (mode == "leave-unanswered" && argc == 3) return leave_unanswered(std::atoi(argv[2]));
  if (mode == "drop-client" && argc == 4) return drop_client(std::atoi(argv[2]), argv[3]);
  if (mode == "legacy-lockstep" && argc == 4) return legacy_lockstep(std::atoi(argv[2]), std::atoi(argv[3]));
  if (mode == "late-lockstep" && argc == 4) return late_lockstep(std::atoi(argv[2]), std::atoi(argv[3]));
  std::cerr << "usage: cycle_peer serve-uniform <period us> | leave-unanswered <ident>\n"
               "       cycle_peer drop-client <ident> constructed|attached | legacy-lockstep <ident> <delay ms>\n"
               "       cycle_peer late-lockstep <ident> <unpaced cycles>\n";
  return 2;
}
