// The recording on disk: each cycle's changes leave in one write, so that a run cut
// short keeps every cycle recorded so far and ends on a whole cycle.
#pragma once

#include "vcd_format.h"

#include <memory>
#include <string>
#include <vector>

class vcd_file {
 public:
  vcd_file() = default;
  ~vcd_file();
  vcd_file(const vcd_file&) = delete;
  vcd_file& operator=(const vcd_file&) = delete;

  // Creates or empties the file; false with `error` set when it cannot be written.
  bool open(const std::string& path, std::string& error);
  // Writes the header, dated now.
  void start(const std::vector<std::string>& input_names, const std::vector<std::string>& output_names);
  // The same with `date` as given: a run in simulated time has no day of its own.
  void start(const std::vector<std::string>& input_names, const std::vector<std::string>& output_names,
             const std::string& date);
  void append_cycle(const cycle_sample& sample);

 private:
  int fd_ = -1;
  std::string path_;
  std::unique_ptr<vcd_format> format_;
  std::string text_;  // one cycle's text, its buffer kept from cycle to cycle

  void write_text();
};
