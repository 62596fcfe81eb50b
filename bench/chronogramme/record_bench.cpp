// What recording costs: the recorder's work for one cycle of the line's 37 signals,
// from the wake-up to the cycle's text written to the file (the sleep until the cycle
// is not counted), and the size of the file per cycle and per minute, with a given
// number of signals changing in every cycle.
#include "block_recorder.h"
#include "vcd_file.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <list>
#include <string>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::list<std::string> kInputs = {"b1s", "b1e", "b2e",  "b2s", "b3e", "b3s", "p1ok", "p2ok",
                                        "p3ok", "te", "ts",   "vh",  "vb",  "ph",  "pb",   "pp",
                                        "vide", "dc", "ac",   "atu", "timer10t", "init", "colle"};
const std::list<std::string> kOutputs = {"DEPOSE", "MTA",  "MT",  "ASPI", "RENT", "SORT",    "DESV",
                                         "MONV",   "DESP", "MONP", "BZ1", "BZ2",  "BZ3",  "TIMER10"};
constexpr int kSignals = 37;
// The line's ceiling: one cycle per 5 ms pause.
constexpr double kCyclesPerMinute = 60.0 * 200.0;

void record_cycles(benchmark::State& state) {
  const int changes = static_cast<int>(state.range(0));
  std::list<std::string> inputs = kInputs;
  std::list<std::string> outputs = kOutputs;
  IOsharemem_server server(inputs, outputs);
  server.mark_for_removal();
  auto* block = static_cast<ioshare::SharedBlock*>(shmat(server.memory_ident(), nullptr, 0));
  std::string error;
  std::unique_ptr<block_recorder> recorder = block_recorder::attach(server.memory_ident(), error);
  const std::string path = "/tmp/chronogramme_bench_" + std::to_string(getpid()) + ".vcd";
  vcd_file file;
  if (!recorder || !file.open(path, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  file.start(recorder->input_names(), recorder->output_names());
  struct stat header {};
  stat(path.c_str(), &header);

  int values[kSignals] = {};
  cycle_sample sample;
  long long cycle = 0;
  for (auto _ : state) {
    ++cycle;
    for (int j = 0; j < changes; ++j) {
      const int s = static_cast<int>((cycle * 7 + j * 11) % kSignals);  // 11 and 37: all distinct
      values[s] ^= 1;
      if (s < 23)
        server.setreset_input(s, values[s]);
      else
        block->output_values[s - 23] = values[s];
    }
    server.inputs_go();
    const auto start = std::chrono::steady_clock::now();
    recorder->next_cycle(1000, sample);
    file.append_cycle(sample);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  struct stat written {};
  stat(path.c_str(), &written);
  unlink(path.c_str());
  shmdt(block);
  const double bytes_per_cycle = static_cast<double>(written.st_size - header.st_size) / static_cast<double>(cycle);
  state.counters["bytes_per_cycle"] = bytes_per_cycle;
  state.counters["MB_per_minute"] = bytes_per_cycle * kCyclesPerMinute / 1e6;
}

}  // namespace

// Nothing but the cycle changing; a busy line (a few signals in every cycle); every
// signal in every cycle.
BENCHMARK(record_cycles)->ArgName("changes")->Arg(0)->Arg(3)->Arg(37)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
