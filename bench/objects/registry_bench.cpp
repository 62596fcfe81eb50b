// Cost of the registry's two questions with a full registry of 100 parts of three
// rectangles each, none overlapping: every call walks all parts. The time per
// iteration is the time per call.
#include "objgraphiques.h"

#include <FL/Enumerations.H>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Parts on a 10 x 10 grid, 40 pixels apart, each an L of three rectangles.
struct FullRegistry {
  movepart_manager registry;
  std::vector<std::unique_ptr<movepart>> parts;

  FullRegistry() {
    for (int i = 0; i < movepart_manager::capacity; ++i) {
      auto part = std::make_unique<movepart>(registry, nullptr, FL_WHITE);
      double x = 40.0 * (i % 10), y = 40.0 * (i / 10);
      part->add(x, y, 20, 5, FL_RED);
      part->add(x, y + 5, 5, 15, FL_RED);
      part->add(x + 10.5, y + 10.5, 5, 5, FL_RED);
      parts.push_back(std::move(part));
    }
  }
};

void BM_collision_of_the_last_part(benchmark::State& state) {
  FullRegistry full;
  movepart* last = full.parts.back().get();
  for (auto _ : state) benchmark::DoNotOptimize(full.registry.collision(last));
}
BENCHMARK(BM_collision_of_the_last_part);

void BM_busy_position_of_a_free_pixel(benchmark::State& state) {
  FullRegistry full;
  for (auto _ : state) benchmark::DoNotOptimize(full.registry.busy_position(30, 30));
}
BENCHMARK(BM_busy_position_of_a_free_pixel);

}  // namespace

BENCHMARK_MAIN();
