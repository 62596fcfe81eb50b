// What the chart's view costs the controller: show_active() is called after every line
// cycle, 200 times a second, and repaints at most 25 times a second. Measured on a chart
// the size of the whole line's: four parallel branches of four steps with actions. Needs
// a display (run under Xvfb), but for the layout's; without one they say so and measure
// nothing.
#include <benchmark/benchmark.h>

#include "chart_view.h"
#include "live_view.h"

#include <FL/Fl.H>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace grafcet;

constexpr int branches = 4, steps_per_branch = 4;

// Step 0, then branch b's steps 10b+1 .. 10b+4, all of them meeting into step 0 again.
chart whole_line_sized_chart() {
  chart c;
  c.steps.push_back({0, true, {}, 0});
  transition start{{0}, {}, "dc . b1e", 0}, meeting{{}, {0}, "1", 0};
  for (int b = 0; b < branches; ++b) {
    for (int s = 1; s <= steps_per_branch; ++s) {
      const int number = 10 * b + s;
      const std::string out = "OUT" + std::to_string(number);
      c.steps.push_back({number, false, {{action::kind::continuous, out, "", false, out, ""}}, 0});
      if (s < steps_per_branch)
        c.transitions.push_back({{number}, {number + 1}, "t/X" + std::to_string(number) + "/1s", 0});
    }
    start.targets.push_back(10 * b + 1);
    meeting.sources.push_back(10 * b + steps_per_branch);
  }
  c.transitions.push_back(start);
  c.transitions.push_back(meeting);
  return c;
}

// One step of each branch active, moving on by one step: what a cycle that clears a
// transition in every branch hands over.
std::vector<int> situation(int k) {
  std::vector<int> active;
  for (int b = 0; b < branches; ++b) active.push_back(10 * b + 1 + k % steps_per_branch);
  return active;
}

// A cycle where nothing evolved: no refresh is due, or there is nothing new to show.
void BM_ShowActiveUnchanged(benchmark::State& state) {
  std::unique_ptr<live_view> view = open_live_view(whole_line_sized_chart());
  if (!view) return state.SkipWithError("no display");
  const std::vector<int> active = situation(0);
  for (auto _ : state) view->show_active(active);
}
BENCHMARK(BM_ShowActiveUnchanged);

// Every cycle evolves: most calls only keep the newest situation, one every 40 ms
// repaints the squares that changed.
void BM_ShowActiveEvolvingEveryCycle(benchmark::State& state) {
  std::unique_ptr<live_view> view = open_live_view(whole_line_sized_chart());
  if (!view) return state.SkipWithError("no display");
  const std::vector<int> situations[] = {situation(0), situation(1)};
  int k = 0;
  for (auto _ : state) view->show_active(situations[++k % 2]);
}
BENCHMARK(BM_ShowActiveEvolvingEveryCycle);

// One refresh: the squares of eight steps repainted (four left, four entered) and the
// toolkit's events handled, as the refresh of show_active() does.
void BM_RefreshOfEightSquares(benchmark::State& state) {
  std::unique_ptr<live_view> opened = open_live_view(whole_line_sized_chart());
  if (!opened) return state.SkipWithError("no display");
  chart_view view(whole_line_sized_chart());
  view.show();
  Fl::check();
  int k = 0;
  for (auto _ : state) {
    view.set_active(situation(++k));
    Fl::check();
  }
}
BENCHMARK(BM_RefreshOfEightSquares);

// The whole chart painted again, as after the window was uncovered.
void BM_WholeChartPainted(benchmark::State& state) {
  std::unique_ptr<live_view> opened = open_live_view(whole_line_sized_chart());
  if (!opened) return state.SkipWithError("no display");
  chart_view view(whole_line_sized_chart());
  view.show();
  Fl::check();
  for (auto _ : state) {
    view.window().redraw();
    Fl::check();
  }
}
BENCHMARK(BM_WholeChartPainted);

// What opening the view costs before the line starts: Graphviz's layout of the chart
// (text measured at a fixed pitch, no display needed).
void BM_LayOut(benchmark::State& state) {
  const chart c = whole_line_sized_chart();
  const text_metrics fixed_pitch{[](const std::string& text) { return 7 * static_cast<int>(text.size()); }, 16};
  for (auto _ : state) benchmark::DoNotOptimize(lay_out(c, fixed_pitch));
}
BENCHMARK(BM_LayOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
