// grafcet: runs a chart file as the line's controller (`chaine grafcet [--trace] <fichier>`), or
// only checks it (`grafcet --verifie <fichier>`). A chart with errors is refused before
// anything starts.
#include "IOshare.h"
#include "compiled_chart.h"
#include "line_run.h"
#include "live_view.h"
#include "signals.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

// A chart that cannot run: its file's errors were said.
constexpr int status_refused = 3;

int usage() {
  std::cerr << "usage: grafcet [--trace] <fichier> -automemlink <ident_mem>\n"
               "       grafcet --verifie <fichier>\n";
  return 1;
}

// The names the line publishes in its block, inputs then outputs.
grafcet::signal_names line_signals() {
  grafcet::signal_names names;
  for (int k = 0; k < signal_count; ++k)
    (k < input_count ? names.inputs : names.outputs).emplace_back(table_signaux[k]);
  return names;
}

// The chart's window, unless banc runs the chart (it sets BANC) or there is no display.
// A view that cannot be laid out is said, and the chart runs without it.
std::unique_ptr<grafcet::live_view> open_view(const grafcet::chart& chart) {
  if (std::getenv("BANC")) return nullptr;
  try {
    return grafcet::open_live_view(chart);
  } catch (const std::runtime_error& e) {
    std::cerr << "grafcet: pas de vue: " << e.what() << "\n";
    return nullptr;
  }
}

// With --trace, each new stable situation is said on stderr: the chart's evolution as
// text beside the line's log, for a student following it without the view.
class situation_trace {
 public:
  void operator()(const std::vector<int>& active) {
    if (said_ && active == last_) return;
    said_ = true;
    last_ = active;
    std::string steps;
    for (int n : active) steps += " " + std::to_string(n);
    grafcet::say(std::cerr, "etapes actives:" + steps);
  }

 private:
  bool said_ = false;
  std::vector<int> last_;
};

}  // namespace

int main(int argc, char* argv[]) {
  const bool trace = argc > 1 && std::strcmp(argv[1], "--trace") == 0;
  const int first = trace ? 2 : 1;
  const bool check_only = argc == 3 && std::strcmp(argv[1], "--verifie") == 0;
  int ident = 0;
  const bool run = argc == first + 3 && std::strcmp(argv[first + 1], "-automemlink") == 0 &&
                   argv[first][0] != '-' && ioshare::parse_ident(argv[first + 2], ident);
  if (!check_only && !run) return usage();
  const grafcet::reading read = grafcet::read_chart_file(argv[check_only ? 2 : first], line_signals());
  for (const std::string& warning : read.warnings) std::cerr << warning << "\n";
  for (const std::string& error : read.errors) std::cerr << error << "\n";
  if (!read.chart) return status_refused;
  if (check_only) return 0;
  IOsharemem_client client(ident);
  const std::unique_ptr<grafcet::live_view> view = open_view(read.chart->source);
  situation_trace said;
  const grafcet::cycle_watcher watcher = [&](const std::vector<int>& active) {
    if (view) view->show_active(active);
    if (trace) said(active);
  };
  return grafcet::run_on_line(client, *read.chart, std::cerr, watcher);
}
