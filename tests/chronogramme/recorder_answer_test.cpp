// The answers the line obeys in lockstep, seen by the line itself and by the recorder
// beside it: a late answer never stands for a later cycle, and a recorder that attaches
// mid-run takes no answer's place.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "block_recorder.h"
#include "eventually.h"
#include "process.h"

#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::ChildProcess;

// The line's own pace between two cycles.
constexpr useconds_t kLinePauseUs = 5000;

// The outputs each cycle of a recording holds, by cycle.
std::map<long long, int> record_until_end(block_recorder& recorder) {
  std::map<long long, int> outputs;
  cycle_sample sample;
  int result;
  while ((result = recorder.next_cycle(1000, sample)) >= 0)
    if (result == 1) outputs[sample.cycle] = sample.outputs.at(0);
  return outputs;
}

class LineAndRecorder : public ::testing::Test {
 protected:
  // Cycles 1 to `cycles`, input "n" the cycle's number; what the line read of X after
  // each publish.
  void run_line(int cycles) {
    for (int n = 1; n <= cycles; ++n) {
      block.server.setreset_input(0, n);
      block.server.inputs_go();
      applied[n] = block.server.output_value(0);
      usleep(kLinePauseUs);
    }
    block.server.sharing_terminate();
  }

  std::unique_ptr<block_recorder> attach_recorder() {
    std::string error;
    std::unique_ptr<block_recorder> recorder = block_recorder::attach(block.ident(), error);
    EXPECT_NE(recorder, nullptr) << error;
    return recorder;
  }

  PublishedBlock block{{"n"}, {"X"}};
  std::map<int, int> applied;
};

// The controller answers each cycle with X = its "n". It asks for lockstep, and answers
// the cycle it holds only once the line has published the next one: one cycle late, and
// from then on slower than the line's pause. From the cycle after the next on, the line
// obeys each answer in the very cycle it answers, and the recording shows what the line
// obeyed.
TEST_F(LineAndRecorder, LockstepAskedOneCycleLateIsExactFromTheNextCycle) {
  std::unique_ptr<block_recorder> recorder = attach_recorder();
  ASSERT_NE(recorder, nullptr);
  std::future<std::map<long long, int>> recording =
      std::async(std::launch::async, [&] { return record_until_end(*recorder); });
  ChildProcess controller({CYCLE_PEER, "late-lockstep", std::to_string(block.ident()), "30"});
  ASSERT_TRUE(controller.wait_for_err("ident_mem=", 20));
  run_line(200);
  testsupport::ProcessResult r = controller.wait(20);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::map<long long, int> recorded = recording.get();

  std::istringstream lines(r.out);
  std::string word;
  long long late = 0;
  ASSERT_TRUE(lines >> word >> late && word == "late") << r.out;
  std::map<long long, int> answered;
  long long cycle;
  int x;
  while (lines >> cycle >> x) answered[cycle] = x;
  ASSERT_EQ(answered.count(late), 1u) << r.out;

  int recorded_checked = 0;
  for (long long n = late + 2; n <= 200; ++n) {
    ASSERT_EQ(answered.count(n), 1u) << "cycle " << n << " unanswered in lockstep:\n" << r.out << r.err;
    EXPECT_EQ(applied[n], answered[n]) << "cycle " << n << ", answered late " << late;
    auto seen = recorded.find(n);
    if (seen == recorded.end()) continue;
    EXPECT_EQ(seen->second, applied[n]) << "recorded at cycle " << n;
    ++recorded_checked;
  }
  EXPECT_GT(recorded_checked, 0);
  EXPECT_EQ(r.err, "ident_mem=" + std::to_string(block.ident()) + "\n");
}

// A controller of another language in lockstep, which moves the output clock only and
// answers 20 ms after each copy; a recorder attaches while the line waits for it: the
// line still reads every cycle's outputs after that cycle's own answer.
TEST_F(LineAndRecorder, RecorderAttachedBesideALockstepControllerTakesNoAnswersPlace) {
  ChildProcess controller({CYCLE_PEER, "legacy-lockstep", std::to_string(block.ident()), "20"});
  ASSERT_TRUE(testsupport::eventually([&] { return controller.out_so_far() == "ready\n"; }, 20))
      << controller.err_so_far();
  const ioshare::SharedBlock& raw = block.raw();
  // Attached as soon as cycle 10 is published, while the line waits 20 ms for its answer.
  std::future<std::unique_ptr<block_recorder>> recorder = std::async(std::launch::async, [&] {
    while (__atomic_load_n(&raw.input_clock, __ATOMIC_ACQUIRE) < 10) std::this_thread::yield();
    return attach_recorder();
  });
  run_line(30);
  ASSERT_NE(recorder.get(), nullptr);
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(applied[n], n) << "cycle " << n;
  EXPECT_EQ(controller.wait(20).status, 0);
}

}  // namespace
