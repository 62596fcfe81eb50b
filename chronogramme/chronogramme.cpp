// chronogramme: starts a controller on the block of a running line and records every
// input and output of every cycle into a Value Change Dump, until the line has ended
// and the controller has exited. Its exit status is the controller's.
#include "block_recorder.h"
#include "command_line.h"
#include "controller_process.h"
#include "process_watch.h"
#include "vcd_file.h"

#include <memory>
#include <string>

namespace {

// A wait that runs out only brings the loop round again: the end of the line comes as -1.
constexpr int kCycleWaitMs = 1000;

int refuse(const std::string& line, int status) {
  ioshare::report_line(line);
  return status;
}

void record_until_line_ends(block_recorder& recorder, vcd_file& file) {
  cycle_sample sample;
  for (;;) {
    int result = recorder.next_cycle(kCycleWaitMs, sample);
    if (result < 0) return;
    if (result == 1) file.append_cycle(sample);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const chronogramme_request request = read_command_line(argc, argv);
  if (!request.valid) return refuse(request.error, 2);
  std::string error;
  vcd_file file;
  if (!file.open(request.vcd_path, error)) return refuse("chronogramme: " + error, 2);
  std::unique_ptr<block_recorder> recorder = block_recorder::attach(request.ident_mem, error);
  if (!recorder) return refuse("chronogramme: " + error, 1);
  file.start(recorder->input_names(), recorder->output_names());
  controller_process controller;
  if (!controller.start(request.controller, error))
    return refuse("chronogramme: " + request.controller.front() + ": " + error, 127);
  record_until_line_ends(*recorder, file);
  return controller.wait_status();
}
