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
#include <unistd.h>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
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

// `argv` run in a PID namespace of its own that shares this one's segments, as a
// controller in a container may be: the processes of this namespace are not visible
// from there.
std::vector<std::string> in_new_pid_namespace(const std::vector<std::string>& argv) {
  std::vector<std::string> command{"/usr/bin/unshare"};
  if (geteuid() != 0) command.push_back("--map-root-user");
  command.insert(command.end(), {"--pid", "--kill-child"});
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

std::string pid_namespace_unavailable() {
  ProcessResult r = testsupport::run_process(in_new_pid_namespace({"/bin/true"}), 10);
  return r.status == 0 ? "" : "this system refuses a new PID namespace to this user: " + r.err;
}

// The holder's PID means nothing in the other namespace: it is unknown there, not
// dead, so the lock is taken over only as a hold by nobody known, after a second.
TEST(DeadProcess, HolderNotSeenFromAnotherPidNamespaceKeepsTheLockASecond) {
  const std::string unavailable = pid_namespace_unavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  PublishedBlock block({"a"}, {"X"});
  const std::string ident = std::to_string(block.ident());
  ChildProcess holder({IOSHARE_PEER, "hold-lock", ident});
  ASSERT_TRUE(testsupport::eventually([&] { return holder.out_so_far().find("held") != std::string::npos; }, 10));

  ProcessResult taker = testsupport::run_process(in_new_pid_namespace({IOSHARE_PEER, "take-lock", ident}), 30);
  EXPECT_EQ(taker.status, 0) << taker.err;
  EXPECT_GE(number_after(taker.out, "after_ms="), 1000) << taker.out << taker.err;
  EXPECT_EQ(taker.err, "ident_mem=" + ident + "\nIOshare: verrou repris, tenu plus d'une seconde par un processus inconnu\n");
  kill(holder.pid(), SIGKILL);  // stopped, it would not answer a request to end
  holder.wait(5);
}

// The simulator's PID cannot be seen either: a stopped simulator is a silent one, and
// only once it has gone from the segment is the link ended.
TEST(DeadProcess, SimulatorNotSeenFromAnotherPidNamespaceIsPausedNotDead) {
  const std::string unavailable = pid_namespace_unavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  ChildProcess simulator({IOSHARE_PEER, "serve", "1000"});
  ASSERT_TRUE(testsupport::eventually([&] { return simulator.out_so_far().find("ident=") != std::string::npos; }, 10));
  const std::string ident = std::to_string(number_after(simulator.out_so_far(), "ident="));
  ChildProcess watcher(in_new_pid_namespace({IOSHARE_PEER, "watch-pause", ident}));
  ASSERT_TRUE(testsupport::eventually([&] { return watcher.out_so_far().find("first=") != std::string::npos; }, 10))
      << watcher.err_so_far();
  kill(simulator.pid(), SIGSTOP);
  ASSERT_TRUE(testsupport::eventually([&] { return watcher.out_so_far().find("paused=") != std::string::npos; }, 20))
      << watcher.out_so_far() << watcher.err_so_far();
  kill(simulator.pid(), SIGKILL);
  simulator.wait(5);
  ProcessResult watched = watcher.wait(20);
  EXPECT_EQ(watched.out, "first=1\npaused=0\nafter=-1\n") << watched.err;
  EXPECT_EQ(watched.status, 0) << watched.err;
}

}  // namespace
