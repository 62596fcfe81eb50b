// The cost of one cycle of the gluing line when nothing is drawn: its window is never
// shown, an operator without a window feeds a box every so often, and a controller
// beside it writes its outputs through the block each cycle, unpaced. Both belts run and
// carry boxes; the jacks of the stations, the transfer, the suction pad and the press go
// back and forth. One cycle is 5 ms of line time, so the rate of cycles gives the line
// seconds simulated per wall-clock second. Runs with DISPLAY unset.
#include <benchmark/benchmark.h>

#include "IOshare.h"
#include "chaine.h"
#include "controller_launch.h"
#include "cycle.h"
#include "operator_station.h"
#include "scene.h"
#include "signals.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace {

using steady = std::chrono::steady_clock;

constexpr double cycle_seconds = 0.005;
constexpr int feed_period = 250;     // cycles between two boxes: they leave room for each other
constexpr int command_period = 400;  // the controller's pattern repeats after this many cycles
constexpr int warm_up_cycles = 4 * feed_period;  // boxes on both belts before anything is measured

// The operator of a run without a window: a box every feed_period cycles, no button.
class feeding_operator : public operator_station {
 public:
  operator_action next_action() override {
    return ++cycles % feed_period == 0 ? operator_action::piece : operator_action::none;
  }
  bool held(operator_button) override { return false; }
  bool present() override { return true; }
  bool quit_requested() override { return false; }
  bool must_end_wait() override { return false; }
  void cycle_drawn() override {}

 private:
  long cycles = 0;
};

// An output the controller holds at 1 in [from, to) of each command_period.
struct command_window {
  output_number output;
  int from, to;
};

// Belts always on; each jack out, then in, at its own time of the period.
constexpr command_window command_pattern[] = {
    {out_MTA, 0, command_period},  {out_MT, 0, command_period},
    {out_BZ1, 0, 60},              {out_BZ2, 100, 160},         {out_BZ3, 200, 260},
    {out_SORT, 0, 150},            {out_RENT, 150, 300},
    {out_DESV, 200, 260},          {out_MONV, 260, 330},
    {out_DESP, 0, 100},            {out_MONP, 100, 200},
};

long fixed_clock() { return 1000; }

// The controller's side: it reads the last inputs and writes every output, as a
// controller's loop does, without asking for lockstep.
class pattern_controller {
 public:
  explicit pattern_controller(int block) : client(block) {
    for (int k = 0; k < output_count; ++k) names[k] = table_signaux[input_count + k];
  }

  void answer() {
    client.receive();
    benchmark::DoNotOptimize(client.input_is_set("pp"));
    int phase = static_cast<int>(cycles++ % command_period);
    int values[output_count] = {};
    for (const command_window& window : command_pattern)
      if (window.from <= phase && phase < window.to) values[window.output] = 1;
    for (int k = 0; k < output_count; ++k) client.setreset_output(names[k], values[k]);
    client.outputs_refresh();
  }

 private:
  IOsharemem_client client;
  std::string names[output_count];
  long cycles = 0;
};

// A line, its block and its controller, warmed up until both belts carry boxes.
class busy_line {
 public:
  busy_line()
      : server(publish_signals()),
        controller(server->memory_ident()),
        log("/dev/null"),
        line(atelier, log),
        state(fixed_clock, log) {
    server->mark_for_removal();
    for (int i = 0; i < warm_up_cycles; ++i) {
      answer();
      cycle();
    }
  }

  void answer() { controller.answer(); }
  void cycle() { simulation_cycle(line, station, *server, state); }

  int boxes() { return static_cast<int>(line.feed_belt.part_list().size() + line.main_belt.part_list().size()); }

 private:
  std::unique_ptr<IOsharemem_server> server;
  pattern_controller controller;
  std::ofstream log;
  atelier_class atelier;  // never shown: nothing is drawn
  scene line;
  feeding_operator station;
  cycle_state state;
};

busy_line& shared_line() {
  static busy_line line;
  return line;
}

double seconds_between(steady::time_point start, steady::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// Time per iteration: one cycle, wall clock. Beside it, the controller's answer, which
// in a real run goes on in its own process, on the other core if there is one; the
// rate with it is that of a run where both take turns on one core.
void BM_HeadlessCycle(benchmark::State& state) {
  busy_line& line = shared_line();
  double cycling = 0, answering = 0;
  int fewest = 1000, most = 0;
  for (auto _ : state) {
    steady::time_point start = steady::now();
    line.answer();
    steady::time_point answered = steady::now();
    line.cycle();
    steady::time_point end = steady::now();
    state.SetIterationTime(seconds_between(answered, end));
    cycling += seconds_between(answered, end);
    answering += seconds_between(start, answered);
    int boxes = line.boxes();
    fewest = std::min(fewest, boxes);
    most = std::max(most, boxes);
  }
  const double line_seconds = cycle_seconds * static_cast<double>(state.iterations());
  state.counters["line_s_per_wall_s"] = line_seconds / cycling;
  state.counters["controller_us"] = 1e6 * answering / static_cast<double>(state.iterations());
  state.counters["with_controller_line_s_per_wall_s"] = line_seconds / (cycling + answering);
  state.counters["fewest_boxes"] = fewest;
  state.counters["most_boxes"] = most;
}
BENCHMARK(BM_HeadlessCycle)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
