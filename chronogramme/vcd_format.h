// The text of a Value Change Dump (IEEE 1364) of the shared block: one scope per
// direction with the signals under their published names, and the cycle number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One published cycle as the recorder saw it.
struct cycle_sample {
  std::int32_t cycle = 0;
  long long time_us = 0;     // since the recording started
  std::vector<int> inputs;   // in the block's order
  std::vector<int> outputs;  // in the block's order
};

class vcd_format {
 public:
  vcd_format(std::vector<std::string> input_names, std::vector<std::string> output_names);

  // Everything up to $enddefinitions; `date` is written as given.
  std::string header(const std::string& date) const;
  // The changes since the last sample (every value for the first one), after its time.
  // Appends to `text` so that a caller can reuse one buffer.
  void append_cycle(const cycle_sample& sample, std::string& text);

 private:
  std::vector<std::string> inputs_;
  std::vector<std::string> outputs_;
  bool started_ = false;
  long long last_time_ = -1;
  std::vector<char> last_values_;  // inputs then outputs, as written

  void append_changes(const cycle_sample& sample, bool all, std::string& text);
};

// The character written for a signal value: an actuator acts only on exactly 1, so any
// other value than 0 and 1 is shown unknown ('x') rather than passed off as a 0.
char vcd_bit(int value);

// The identifier code of variable `index`: the cycle is 0, input i is 1 + i, output i
// follows the inputs.
std::string vcd_code(int index);
