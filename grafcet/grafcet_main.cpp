// grafcet: runs a chart file as the line's controller (`chaine grafcet <fichier>`), or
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
  std::cerr << "usage: grafcet <fichier> -automemlink <ident_mem>\n"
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

}  // namespace

int main(int argc, char* argv[]) {
  const bool check_only = argc == 3 && std::strcmp(argv[1], "--verifie") == 0;
  int ident = 0;
  const bool run = argc == 4 && std::strcmp(argv[2], "-automemlink") == 0 && argv[1][0] != '-' &&
                   ioshare::parse_ident(argv[3], ident);
  if (!check_only && !run) return usage();
  const grafcet::reading read = grafcet::read_chart_file(argv[check_only ? 2 : 1], line_signals());
  for (const std::string& warning : read.warnings) std::cerr << warning << "\n";
  for (const std::string& error : read.errors) std::cerr << error << "\n";
  if (!read.chart) return status_refused;
  if (check_only) return 0;
  IOsharemem_client client(ident);
  const std::unique_ptr<grafcet::live_view> view = open_view(read.chart->source);
  grafcet::cycle_watcher watcher;
  if (view) watcher = [&view](const std::vector<int>& active) { view->show_active(active); };
  return grafcet::run_on_line(client, *read.chart, std::cerr, watcher);
}
