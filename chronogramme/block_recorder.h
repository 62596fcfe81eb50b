// Watches the shared block of a running line and samples every cycle it publishes,
// without ever writing a signal value or a clock.
#pragma once

#include "IOshare.h"
#include "shared_block.h"
#include "vcd_format.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class block_recorder {
 public:
  // Null, and `error` set to one line, when the block cannot be attached.
  static std::unique_ptr<block_recorder> attach(int ident_mem, std::string& error);
  ~block_recorder();
  block_recorder(const block_recorder&) = delete;
  block_recorder& operator=(const block_recorder&) = delete;

  const std::vector<std::string>& input_names() const { return client_->published_inputs(); }
  const std::vector<std::string>& output_names() const { return client_->published_outputs(); }

  // Waits at most `timeout_ms` for the next cycle: 1 it was sampled into `sample`
  // (its time counted from the attach), 0 the time ran out, -1 the simulator has ended.
  int next_cycle(int timeout_ms, cycle_sample& sample);

 private:
  block_recorder(std::unique_ptr<IOsharemem_client> client, const ioshare::SharedBlock* block);

  // The client waits for the cycles and copies the inputs under the lock, as any
  // controller does; the block itself is only read, through a mapping of its own.
  std::unique_ptr<IOsharemem_client> client_;
  const ioshare::SharedBlock* block_;
  // In lockstep: the output clock after the controller's last answer, once one has been
  // seen; the line waits for it to move again before it reads the next cycle's outputs.
  bool answer_known_ = false;
  std::int32_t last_answer_ = 0;
  std::chrono::steady_clock::time_point start_;  // time 0 of the recording

  void sample_answered_outputs(std::int32_t cycle, std::vector<int>& outputs);
  std::int32_t sample_outputs(std::vector<int>& outputs);
};
