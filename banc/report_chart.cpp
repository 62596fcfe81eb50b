// The timing chart of a run, written by the recorder's own writer so that it opens in
// the same readers as a recording of the line.
#include "report.h"

#include "vcd_file.h"

namespace banc {

bool write_chart(const scenario_result& result, const std::string& path, std::string& error) {
  vcd_file chart;
  if (!chart.open(path, error)) return false;
  chart.start(result.input_names, result.output_names, "temps simule, 5 ms par cycle");
  for (const cycle_sample& sample : result.samples) chart.append_cycle(sample);
  return true;
}

}  // namespace banc
