// The string utilities on the inputs the forms layer gives them: numbers typed in
// dialogs, '#'-separated viewer lines walked record by record, and substitutions
// over a page of text.
#include <benchmark/benchmark.h>

#include <string>

#include "Stringpp.h"

namespace {

std::string viewer_line(int cells) {
  std::string line;
  for (int i = 0; i < cells; ++i) line += "cell_" + unslong2S(i) + "#";
  return line;
}

std::string page_of_text(int words) {
  std::string page;
  for (int i = 0; i < words; ++i) page += (i % 7 == 0 ? "ab " : "tab_ab x+ab ");
  return page;
}

void read_numbers(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Stol("-123456"));
    benchmark::DoNotOptimize(Stod(" -12345,678", ','));
    benchmark::DoNotOptimize(Stoshex("FFFF1234"));
  }
}
BENCHMARK(read_numbers);

void write_numbers(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(dtoS(-12345.678, 3));
    benchmark::DoNotOptimize(long2S(-1234567890L));
    benchmark::DoNotOptimize(hex8toS(0x12345678L));
  }
}
BENCHMARK(write_numbers);

// The rest is fed back as the text, as the dialogs walk their fields.
void walk_records(benchmark::State& state) {
  const std::string line = viewer_line(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string rest = line;
    while (!rest.empty()) benchmark::DoNotOptimize(next_record(rest, '#', rest));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(walk_records)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

void substitute_tokens(benchmark::State& state) {
  const std::string page = page_of_text(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(substitute_token(page, "ab", "XY"));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(substitute_tokens)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

}  // namespace

BENCHMARK_MAIN();
