// A process of the link that dies at the worst moment: inside the lock, or without
// ending the block. The other side must notice and run on, never hang.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "eventually.h"
#include "printed_text.h"
#include "process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

using testsupport::ChildProcess;
using testsupport::number_after;
using namespace std::chrono_literals;

// Runs `action` and fails the test, instead of hanging it, when it has not returned
// after `limit`.
template <class Action> void within(std::chrono::milliseconds limit, Action action, const char* what) {
  std::future<void> done = std::async(std::launch::async, action);
  if (done.wait_for(limit) == std::future_status::ready) return;
  ADD_FAILURE() << what << " still waits after " << limit.count() << " ms";
  std::_Exit(1);
}

// A controller stopped inside its critical section and then killed.
TEST(DeadProcess, ServerTakesTheLockOverFromAControllerKilledInsideIt) {
  PublishedBlock block({"a"}, {"X"});
  ChildProcess holder({IOSHARE_PEER, "hold-lock", std::to_string(block.ident())});
  ASSERT_TRUE(testsupport::eventually([&] { return holder.out_so_far().find("held") != std::string::npos; }, 10));
  const int holder_pid = number_after(holder.out_so_far(), "pid=");

  testing::internal::CaptureStderr();
  std::future<void> write = std::async(std::launch::async, [&] {
    block.server.setreset_input(0, 1);
    block.server.inputs_go();
  });
  EXPECT_EQ(write.wait_for(300ms), std::future_status::timeout) << "a live holder keeps its lock";
  kill(holder.pid(), SIGKILL);
  holder.wait(5);
  if (write.wait_for(2s) != std::future_status::ready) {
    ADD_FAILURE() << "the server still waits for a dead holder";
    std::_Exit(1);
  }
  // The publish that took the lock over then sees the dead controller gone.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "IOshare: verrou repris au processus " + std::to_string(holder_pid) + " disparu\n"
            "IOshare: le controleur s'est detache du bloc (ident mem=" + std::to_string(block.ident()) +
                "), la ligne continue sans lui\n");
  EXPECT_EQ(block.raw().input_values[0], 1);
  EXPECT_EQ(block.raw().lock, 1u) << "released after the write";
  EXPECT_EQ(block.raw().lock_owner, 0);
}

// A process that took the lock without recording itself (an older controller, or one
// killed between the two steps) holds it for one second at most.
TEST(DeadProcess, LockHeldByNobodyKnownIsTakenOverAfterASecond) {
  PublishedBlock block({"a"}, {"X"});
  block.raw().lock = 0;
  testing::internal::CaptureStderr();
  auto start = std::chrono::steady_clock::now();
  within(5000ms, [&] {
    block.server.setreset_input(0, 1);
    block.server.inputs_go();
  }, "the server");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "IOshare: verrou repris, tenu plus d'une seconde par un processus inconnu\n");
  EXPECT_EQ(block.raw().lock, 1u);
}

// A simulator stopped inside the lock, then killed: the client takes the lock over,
// and after a second without cycles learns that the simulator is gone.
TEST(DeadProcess, ClientSeesASimulatorKilledInsideTheLockEnd) {
  ChildProcess simulator({IOSHARE_PEER, "serve-then-hold"});
  ASSERT_TRUE(testsupport::eventually([&] { return simulator.out_so_far().find("ident=") != std::string::npos; }, 10));
  IOsharemem_client client(number_after(simulator.out_so_far(), "ident="));
  ASSERT_TRUE(testsupport::eventually([&] { return simulator.out_so_far().find("held") != std::string::npos; }, 10));
  kill(simulator.pid(), SIGKILL);  // left a zombie until reaped: it counts as ended

  testing::internal::CaptureStderr();
  auto start = std::chrono::steady_clock::now();
  within(4000ms, [&] {
    int result;
    while ((result = client.receive()) != -1) {
    }
  }, "the client");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "IOshare: verrou repris au processus " + std::to_string(simulator.pid()) + " disparu\n");
  EXPECT_EQ(client.receive(), -1) << "the end is for good";
  EXPECT_EQ(client.wait_next_cycle(1000), -1);
}

// An ended simulator the client never took the lock from: the wait for the next cycle
// reports the end too, and a live but silent one is waited for.
TEST(DeadProcess, WaitingClientTellsASilentSimulatorFromADeadOne) {
  ChildProcess simulator({IOSHARE_PEER, "serve", "1000"});
  ASSERT_TRUE(testsupport::eventually([&] { return simulator.out_so_far().find("ident=") != std::string::npos; }, 10));
  const int ident = number_after(simulator.out_so_far(), "ident=");
  IOsharemem_client client(ident);
  ASSERT_EQ(client.wait_next_cycle(1000), 1);
  kill(simulator.pid(), SIGSTOP);
  EXPECT_EQ(client.wait_next_cycle(1500), 0) << "stopped, not dead";
  kill(simulator.pid(), SIGKILL);
  within(3000ms, [&] { EXPECT_EQ(client.wait_next_cycle(10000), -1); }, "the client");
}

}  // namespace
