// The block's lock between two processes hammering one counter at the same time.
#include <gtest/gtest.h>

#include "eventually.h"
#include "block_fixture.h"
#include "block_lock.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kRounds = 1000000;

// Each child waits until both have arrived, so they really run at once, then counts
// under the lock with a plain read and a later write, a window that a missing lock
// would let the other process fall into.
[[noreturn]] void count_under_lock(ioshare::SharedBlock& block) {
  __atomic_add_fetch(&block.input_values[1], 1, __ATOMIC_SEQ_CST);
  while (__atomic_load_n(&block.input_values[1], __ATOMIC_SEQ_CST) < 2) {
  }
  volatile std::int32_t* counter = &block.input_values[0];
  for (int i = 0; i < kRounds; ++i) {
    ioshare::LockGuard guard(block);
    std::int32_t seen = *counter;
    for (volatile int pause = 0; pause < 20; pause = pause + 1) {
    }
    *counter = seen + 1;
  }
  _exit(0);
}

// Waits for a child; kills it and fails instead of hanging when it runs too long.
int wait_with_watchdog(pid_t child, double seconds) {
  int raw = 0;
  if (!testsupport::eventually([&] { return waitpid(child, &raw, WNOHANG) != 0; }, seconds)) {
    kill(child, SIGKILL);
    waitpid(child, &raw, 0);
    ADD_FAILURE() << "child " << child << " hung";
    return -1;
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(BlockLock, TwoProcessesLoseNoIncrement) {
  PublishedBlock block({"counter", "arrived"}, {"X"});
  ioshare::SharedBlock& raw = block.raw();

  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) count_under_lock(raw);
  }
  for (pid_t child : children) EXPECT_EQ(wait_with_watchdog(child, 120), 0);

  EXPECT_EQ(raw.input_values[0], 2 * kRounds);
  EXPECT_EQ(raw.lock, 1u) << "left free";
  EXPECT_EQ(raw.lock_waiters, 0u);
}

}  // namespace
