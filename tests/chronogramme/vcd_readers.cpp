/*
 * Runs the external readers on a recording and gathers what they report. The gtkwave path converts
 * the file to FST and back to VCD text, then parses that text with read_vcd. The sigrok path lists
 * channels from its --show output and folds the CSV samples into distinct successive states.
 */
#include "vcd_readers.h"

#include "process.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>

using testsupport::ProcessResult;
using testsupport::run_process;

gtkwave_reading read_with_gtkwave(const std::string& vcd_path) {
  gtkwave_reading reading;
  // The FST is written beside the input and removed after reading back; status and messages are
  // those of vcd2fst only.
  const std::string fst = vcd_path + ".fst";
  ProcessResult converted = run_process({"/usr/bin/vcd2fst", vcd_path, fst}, 120);
  reading.status = converted.status;
  reading.said = converted.out + converted.err;
  ProcessResult back = run_process({"/usr/bin/fst2vcd", fst}, 120);
  reading.round_trip = read_vcd(back.out);
  std::remove(fst.c_str());
  return reading;
}

// One sample in a thousand is enough: a cycle lasts five milliseconds at least.
sigrok_reading read_with_sigrok(const std::string& vcd_path) {
  sigrok_reading reading;
  ProcessResult shown = run_process({"/usr/bin/sigrok-cli", "-i", vcd_path, "-I", "vcd", "--show"}, 120);
  std::smatch m;
  std::string text = shown.out;
  // Channel names come from lines of the form "- name: logic", in the order sigrok prints them.
  std::regex channel("\n- ([^:\n]+): logic");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), channel); it != std::sregex_iterator(); ++it)
    reading.channels.push_back((*it)[1]);
  ProcessResult samples =
      run_process({"/usr/bin/sigrok-cli", "-i", vcd_path, "-I", "vcd:downsample=1000", "-O", "csv"}, 120);
  reading.status = shown.status != 0 ? shown.status : samples.status;
  reading.said = shown.err + samples.err;
  std::istringstream rows(samples.out);
  std::string row;
  while (std::getline(rows, row)) {
    // Only data rows, which begin with a bit, are kept. With commas dropped, a row equal to the
    // previous state is not stored again: rows 0,1 then 0,1 then 1,0 give two states.
    if (row.empty() || (row[0] != '0' && row[0] != '1')) continue;
    row.erase(std::remove(row.begin(), row.end(), ','), row.end());
    if (reading.states.empty() || reading.states.back() != row) reading.states.push_back(row);
  }
  return reading;
}

std::vector<long long> recorded_cycles(const vcd_table& table) {
  std::vector<long long> cycles;
  // The cycle is read as a floating number and then truncated, so "12" and "12.0" both give 12.
  for (const vcd_step& step : table.steps) cycles.push_back(static_cast<long long>(std::stod(step.cycle)));
  return cycles;
}
