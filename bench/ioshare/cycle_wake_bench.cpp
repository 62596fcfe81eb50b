// How soon a controller in another process learns of a new cycle: from the moment the
// simulator publishes to the moment the controller's call returns with it, for the
// wait for the next cycle and for the 10 ms polling of receive().
#include "IOshare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <list>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The controller: after each cycle it takes, the instant it took it, sent back.
[[noreturn]] void controller(int ident, bool waits, int to_simulator) {
  IOsharemem_client client(ident);
  for (;;) {
    int result = waits ? client.wait_next_cycle(10000) : client.receive();
    if (result < 0) _exit(0);
    if (result == 0) continue;
    std::int64_t taken = now_ns();
    if (write(to_simulator, &taken, sizeof taken) != sizeof taken) _exit(1);
  }
}

void measure_wake(benchmark::State& state, bool waits) {
  std::list<std::string> inputs{"a"};
  std::list<std::string> outputs{"X"};
  IOsharemem_server server(inputs, outputs);
  server.mark_for_removal();
  int channel[2];
  if (pipe(channel) != 0) state.SkipWithError("pipe");
  pid_t pid = fork();
  if (pid == 0) controller(server.memory_ident(), waits, channel[1]);
  close(channel[1]);
  usleep(100000);  // attached and waiting

  std::vector<double> latencies_us;
  for (auto _ : state) {
    // A cycle's pause first, as the line keeps: the controller is waiting again.
    usleep(5000);
    std::int64_t published = now_ns();
    server.inputs_go();
    std::int64_t taken = 0;
    if (read(channel[0], &taken, sizeof taken) != sizeof taken) break;
    latencies_us.push_back(static_cast<double>(taken - published) / 1000.0);
    state.SetIterationTime(static_cast<double>(taken - published) / 1e9);
  }
  server.sharing_terminate();
  waitpid(pid, nullptr, 0);
  close(channel[0]);
  if (latencies_us.empty()) return;
  std::sort(latencies_us.begin(), latencies_us.end());
  state.counters["median_us"] = latencies_us[latencies_us.size() / 2];
  state.counters["p99_us"] = latencies_us[latencies_us.size() * 99 / 100];
}

void BM_wake_wait_next_cycle(benchmark::State& state) { measure_wake(state, true); }
BENCHMARK(BM_wake_wait_next_cycle)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_wake_receive_polling(benchmark::State& state) { measure_wake(state, false); }
BENCHMARK(BM_wake_receive_polling)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
