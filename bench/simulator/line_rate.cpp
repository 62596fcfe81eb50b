// The pace of the gluing line as its controller sees it: cycles per second read from
// the block's input clock while both belts carry boxes, beside a bare loop of event
// polling and the same 5 ms pause, and the work of one cycle without its pause.
#include <benchmark/benchmark.h>

#include "IOshare.h"
#include "chaine.h"
#include "controller_launch.h"
#include "cycle.h"
#include "scene.h"
#include "shared_block.h"
#include "window_station.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/forms.H>
#include <chrono>
#include <memory>
#include <sys/shm.h>
#include <unistd.h>

namespace {

using steady = std::chrono::steady_clock;

constexpr int feed_period = 250;  // cycles between two boxes: they leave room for each other

// A shown line with both belts running, as a controller would command them.
class running_line {
 public:
  running_line()
      : server(publish_signals()),
        controller(server->memory_ident()),
        clock_view(static_cast<ioshare::SharedBlock*>(shmat(server->memory_ident(), nullptr, SHM_RDONLY))),
        line(atelier),
        station(line) {
    fl_show_form(atelier.window, FL_PLACE_CENTER | FL_FREE_SIZE, FL_FULLBORDER, "atelier");
    atelier.window->wait_for_expose();
    Fl::check();
    dessiner(line);
    controller.setreset_output("MTA", 1);
    controller.setreset_output("MT", 1);
    // Boxes on both belts before anything is measured.
    for (int i = 0; i < 4 * feed_period; ++i) cycle();
  }
  ~running_line() {
    shmdt(clock_view);
    server->mark_for_removal();
  }

  void cycle() {
    if (++cycles % feed_period == 0) atelier.piece_button->do_callback();
    simulation_cycle(line, station, *server, state);
  }

  int input_clock() const { return __atomic_load_n(&clock_view->input_clock, __ATOMIC_ACQUIRE); }

  int boxes() { return static_cast<int>(line.feed_belt.part_list().size() + line.main_belt.part_list().size()); }

 private:
  std::unique_ptr<IOsharemem_server> server;
  IOsharemem_client controller;
  ioshare::SharedBlock* clock_view;
  atelier_class atelier;
  scene line;
  window_station station;
  cycle_state state;
  long cycles = 0;
};

running_line& shared_line() {
  static running_line line;
  return line;
}

double seconds_since(steady::time_point start) {
  return std::chrono::duration<double>(steady::now() - start).count();
}

void BM_CycleWork(benchmark::State& state) {
  running_line& line = shared_line();
  for (auto _ : state) line.cycle();
  state.counters["boxes"] = line.boxes();
}
BENCHMARK(BM_CycleWork)->Unit(benchmark::kMicrosecond);

// Both loops run in the same process, in alternating slices, so that a change of the
// machine's load weighs on both alike.
struct paced_rate {
  long cycles = 0;
  double seconds = 0;
  double per_second() const { return cycles / seconds; }
};

template <class Body> void run_slice(paced_rate& rate, double seconds, Body body) {
  steady::time_point start = steady::now();
  while (seconds_since(start) < seconds) {
    rate.cycles += body();
    usleep(5000);
  }
  rate.seconds += seconds_since(start);
}

void BM_RateSeenByController(benchmark::State& state) {
  running_line& line = shared_line();
  const int slices = 8;
  const double slice_seconds = 0.5;
  paced_rate line_rate, bare_rate;
  for (auto _ : state) {
    for (int i = 0; i < slices; ++i) {
      // The controller's count: the input cycles announced in the block.
      int first = line.input_clock();
      run_slice(line_rate, slice_seconds, [&] {
        line.cycle();
        return 0;
      });
      line_rate.cycles += line.input_clock() - first;
      run_slice(bare_rate, slice_seconds, [] {
        Fl::check();
        return 1;
      });
    }
  }
  state.counters["line_cycles_per_s"] = line_rate.per_second();
  state.counters["bare_cycles_per_s"] = bare_rate.per_second();
  state.counters["line_vs_bare_pct"] = 100.0 * line_rate.per_second() / bare_rate.per_second();
  state.counters["boxes"] = line.boxes();
}
BENCHMARK(BM_RateSeenByController)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
