// Cost of the link's operations, both sides attached in this process.
#include "IOshare.h"

#include <benchmark/benchmark.h>
#include <list>
#include <string>

namespace {

// The simulator's 23 inputs and 14 outputs, so that name scans have their real length.
std::list<std::string> inputs{"b1e", "b1s", "b2e", "b2s", "b3e", "b3s", "te",   "ts",
                              "vh",  "vb",  "ph",  "pb",  "pp",  "p1ok", "p2ok", "p3ok",
                              "init", "vide", "colle", "dc", "ac", "atu", "timer10t"};
std::list<std::string> outputs{"DEPOSE", "MTA", "MT",  "ASPI", "RENT", "SORT", "DESV",
                               "MONV",   "DESP", "MONP", "BZ1", "BZ2", "BZ3", "TIMER10"};

// Members are built in declaration order, so the server exists before the client reads its
// memory_ident() and attaches to it.
struct Link {
  IOsharemem_server server{inputs, outputs};
  IOsharemem_client client{server.memory_ident()};
  ~Link() { server.mark_for_removal(); }
};

// Built on first use and shared by every benchmark below, so creating and attaching the block is
// never inside a timed loop.
Link& link() {
  static Link shared;
  return shared;
}

void BM_setreset_input(benchmark::State& state) {
  Link& l = link();
  int value = 0;
  // The value alternates 1, 0, 1, … so each call sets the opposite of the previous one.
  for (auto _ : state) l.server.setreset_input(12, value ^= 1);
}
BENCHMARK(BM_setreset_input);

void BM_receive_new_cycle(benchmark::State& state) {
  Link& l = link();
  for (auto _ : state) {
    // Publishing first means every receive() has a fresh cycle to take, not an empty poll.
    l.server.inputs_go();
    benchmark::DoNotOptimize(l.client.receive());
  }
}
BENCHMARK(BM_receive_new_cycle);

void BM_input_is_set_last_name(benchmark::State& state) {
  Link& l = link();
  // The last of the 23 inputs, so a search in list order passes every name.
  const std::string name = "timer10t";
  for (auto _ : state) benchmark::DoNotOptimize(l.client.input_is_set(name));
}
BENCHMARK(BM_input_is_set_last_name);

void BM_setreset_output(benchmark::State& state) {
  Link& l = link();
  // Likewise the last of the 14 outputs.
  const std::string name = "BZ3";
  int value = 0;
  for (auto _ : state) l.client.setreset_output(name, value ^= 1);
}
BENCHMARK(BM_setreset_output);

}  // namespace

BENCHMARK_MAIN();
