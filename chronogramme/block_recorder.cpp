#include "block_recorder.h"

#include "process_watch.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/shm.h>

namespace {

using Clock = std::chrono::steady_clock;

// The line lets a controller in lockstep go after a second without an answer.
constexpr auto kAnswerLimit = std::chrono::seconds(1);
// How often a wait for the answer looks whether the line went on without it: well
// within the line's 5 ms pause, so that no cycle passes unseen.
constexpr int kAnswerSliceMs = 1;

std::int32_t load(const std::int32_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }

// Waits in short slices until `answered` holds, the line goes on to another cycle, or the
// line's own limit for an answer has passed: whether the answer came.
template <class Answered>
bool answer_within_cycle(const ioshare::SharedBlock& block, std::int32_t cycle, Answered answered) {
  const Clock::time_point deadline = Clock::now() + kAnswerLimit;
  for (;;) {
    // Read before the answer is looked for: an answer after the look moves it, and the
    // sleep returns at once.
    const std::int32_t seen_clock = load(block.output_clock);
    if (answered()) return true;
    if (load(block.input_clock) != cycle || Clock::now() >= deadline) return false;
    ioshare::wait_while_equal(&block.output_clock, static_cast<std::uint32_t>(seen_clock), kAnswerSliceMs);
  }
}

}  // namespace

// An observer's attach writes nothing: beside a controller already running in lockstep,
// the line sees no move of the output clock that the controller did not make.
std::unique_ptr<block_recorder> block_recorder::attach(int ident_mem, std::string& error) {
  std::unique_ptr<IOsharemem_client> client =
      IOsharemem_client::attach(ident_mem, error, ioshare::attach_role::observer);
  if (!client) return nullptr;
  void* address = shmat(ident_mem, nullptr, SHM_RDONLY);
  if (address == reinterpret_cast<void*>(-1)) {
    error = "shmat() en lecture refuse pour ident mem=" + std::to_string(ident_mem) + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<block_recorder>(
      new block_recorder(std::move(client), static_cast<const ioshare::SharedBlock*>(address)));
}

block_recorder::block_recorder(std::unique_ptr<IOsharemem_client> client, const ioshare::SharedBlock* block)
    : client_(std::move(client)),
      block_(block),
      start_(Clock::now()) {}

// The client detaches as it goes, after the view.
block_recorder::~block_recorder() { shmdt(block_); }

int block_recorder::next_cycle(int timeout_ms, cycle_sample& sample) {
  int result = client_->wait_next_cycle(timeout_ms);
  if (result != 1) return result;
  sample.time_us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
  const std::int32_t cycle = client_->copied_cycle();
  sample.cycle = cycle;
  const std::vector<std::string>& inputs = input_names();
  sample.inputs.resize(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) sample.inputs[i] = client_->input_is_set(inputs[i]);
  sample_answered_outputs(cycle, sample.outputs);
  return 1;
}

// In lockstep the line reads the outputs only once the controller has answered the
// cycle: those are the outputs it obeys. A controller that records the cycle it answers
// has answered when the block names this cycle. For one that does not, any move of the
// output clock is the answer: the clock the line saw at the publish is known from the
// last answer; until one has been seen, a clock that does not move before the next
// publish was already the answer.
void block_recorder::sample_answered_outputs(std::int32_t cycle, std::vector<int>& outputs) {
  const std::int32_t first_clock = sample_outputs(outputs);
  if (!ioshare::lockstep_requested(*block_)) {
    answer_known_ = false;
    return;
  }
  if (load(ioshare::answered_cycle(*block_)) != 0) {
    // The block names this cycle until the controller answers the next one: a recorder
    // that comes late, once the line went on, still finds this cycle's outputs.
    answer_known_ = false;
    if (answer_within_cycle(*block_, cycle, [&] { return load(ioshare::answered_cycle(*block_)) == cycle; }))
      sample_outputs(outputs);
    return;
  }
  if (answer_known_ && first_clock != last_answer_) {
    last_answer_ = first_clock;
    return;
  }
  // A move seen only once the line went on may be the next cycle's answer already.
  if (answer_within_cycle(*block_, cycle, [&] {
        return load(block_->output_clock) != first_clock && load(block_->input_clock) == cycle;
      }))
    last_answer_ = sample_outputs(outputs);
  else
    last_answer_ = first_clock;
  answer_known_ = true;
}

// The output clock is read first: the outputs read after it are at least those of the
// answer it counts.
std::int32_t block_recorder::sample_outputs(std::vector<int>& outputs) {
  const std::int32_t clock = load(block_->output_clock);
  outputs.resize(output_names().size());
  for (std::size_t i = 0; i < output_names().size(); ++i) outputs[i] = load(block_->output_values[i]);
  return clock;
}
