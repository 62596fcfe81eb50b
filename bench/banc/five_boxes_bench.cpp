// How much faster than real time banc grades: the five-box scenario played with the
// reference controller in lockstep, in simulated seconds per wall-clock second. Each
// iteration is a whole run: a fresh line and block, the controller started, attached,
// answered cycle by cycle, ended.
#include <benchmark/benchmark.h>

#include "run.h"
#include "scenario.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

const banc::scenario& five_boxes() {
  static const banc::scenario s = [] {
    banc::scenario_error error;
    std::optional<banc::scenario> read = banc::read_scenario(SCENARIOS_DIR "/cinq_boites.toml", error);
    if (!read) throw std::runtime_error(error.message);
    return *read;
  }();
  return s;
}

void BM_FiveBoxesWithAutomate(benchmark::State& state) {
  unsetenv("DISPLAY");
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    banc::scenario_result result;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!banc::run_scenario(five_boxes(), {AUTOMATE_PATH}, banc::run_options{}, result, error) || !result.passed()) {
      state.SkipWithError(("the run did not pass: " + error).c_str());
      return;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += result.cycles * banc::cycle_seconds;
  }
  state.counters["line_s_per_wall_s"] = simulated / wall;
  state.counters["line_s_per_run"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FiveBoxesWithAutomate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
