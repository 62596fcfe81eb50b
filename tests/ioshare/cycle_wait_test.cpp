// Controllers that act to the cycle: waiting for the next cycle instead of polling,
// and lockstep, in which the simulator waits for the controller's answer to each cycle.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "eventually.h"
#include "process.h"

#include <chrono>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::ChildProcess;
using namespace std::chrono_literals;

// A controller in its own process follows 2,000 cycles published at the line's pace,
// one every 5 ms: with the wait it misses none.
TEST(CycleWait, ControllerWaitingForEachCycleMissesNone) {
  PublishedBlock block({"n", "a"}, {"X"});
  // The peer is given the segment ident and the number of cycles to follow.
  ChildProcess controller({IOSHARE_PEER, "wait-cycles", std::to_string(block.ident()), "2000"});
  // The peer writes ident_mem= on stderr once attached. Publishing before then could be missed.
  ASSERT_TRUE(controller.wait_for_err("ident_mem=", 10));
  // Input 0 carries the cycle number, so the peer can count gaps. The 100000 cap ends the loop
  // even if the controller never exits.
  for (int n = 1; controller.running() && n < 100000; ++n) {
    block.server.setreset_input(0, n);
    block.server.inputs_go();
    usleep(5000);
  }
  testsupport::ProcessResult r = controller.wait(10);
  EXPECT_EQ(r.out, "missed=0\n");
  EXPECT_EQ(r.status, 0);
}

TEST(CycleWait, WaitingForACycleThatDoesNotComeTakesNoProcessor) {
  PublishedBlock block({"a"}, {"X"});
  // Nothing is published, so the peer's 2000 ms wait must time out.
  testsupport::ProcessResult r = testsupport::run_process({IOSHARE_PEER, "idle-wait", std::to_string(block.ident()), "2000"});
  // The prefix "result=0 cpu_ms=" is 16 characters long, so substr(16) starts at the processor
  // milliseconds. result 0 is the timeout.
  ASSERT_EQ(r.out.rfind("result=0 cpu_ms=", 0), 0u) << r.out << r.err;
  EXPECT_LT(std::stoi(r.out.substr(16)), 100) << "two seconds of waiting spent on the processor";
}

TEST(CycleWait, WaiterWakesAtThePublishAndAtTheEnd) {
  PublishedBlock block({"a"}, {"X"});
  IOsharemem_client client(block.ident());
  std::future<int> waited = std::async(std::launch::async, [&] { return client.wait_next_cycle(10000); });
  // Without a publish, the waiter must still be waiting after 100 ms.
  EXPECT_EQ(waited.wait_for(100ms), std::future_status::timeout);
  block.server.setreset_input(0, 4);
  block.server.inputs_go();
  ASSERT_EQ(waited.wait_for(1s), std::future_status::ready);
  // 1 means a new cycle was taken. The copy already holds the value 4 set before the publish.
  EXPECT_EQ(waited.get(), 1);
  EXPECT_EQ(client.input_is_set("a"), 4);

  waited = std::async(std::launch::async, [&] { return client.wait_next_cycle(10000); });
  // The pause lets the waiter be inside its wait when the end comes, so the test checks that the
  // end wakes it.
  std::this_thread::sleep_for(50ms);
  block.server.sharing_terminate();
  ASSERT_EQ(waited.wait_for(1s), std::future_status::ready);
  EXPECT_EQ(waited.get(), -1);
  // The end is remembered: even a zero wait reports -1 at once.
  EXPECT_EQ(client.wait_next_cycle(0), -1);
}

// block is declared before client, so the segment exists when the client attaches to its ident.
class Lockstep : public ::testing::Test {
 protected:
  // A publish, which in lockstep returns once the controller has answered.
  std::future<void> publish() {
    // inputs_go runs on another thread because in lockstep it blocks until the answer. A future
    // from std::async waits in its destructor, so a discarded temporary still waits for the
    // publish.
    return std::async(std::launch::async, [this] { block.server.inputs_go(); });
  }

  PublishedBlock block{{"a"}, {"X"}};
  IOsharemem_client client{block.ident()};
};

TEST_F(Lockstep, SimulatorReadsTheOutputsOnlyOnceTheControllerAnsweredTheCycle) {
  client.request_lockstep(true);
  EXPECT_EQ(*ioshare::lockstep_byte(block.raw()), 1);
  for (int cycle = 1; cycle <= 3; ++cycle) {
    std::future<void> published = publish();
    ASSERT_EQ(client.wait_next_cycle(1000), 1);
    // 100 ms after the controller took the cycle, the publish still waits for the answer.
    EXPECT_EQ(published.wait_for(100ms), std::future_status::timeout) << "cycle " << cycle;
    client.setreset_output("X", cycle);
    client.outputs_refresh();
    ASSERT_EQ(published.wait_for(1s), std::future_status::ready) << "cycle " << cycle;
    EXPECT_EQ(block.server.output_value(0), cycle);
  }
  client.request_lockstep(false);
  std::future<void> published = publish();
  // Once the request is withdrawn, the publish returns without waiting.
  EXPECT_EQ(published.wait_for(100ms), std::future_status::ready) << "no waiting without the request";
}

TEST_F(Lockstep, SilentControllerIsLetGoAfterASecondUntilItAnswersAgain) {
  client.request_lockstep(true);
  testing::internal::CaptureStderr();
  auto start = std::chrono::steady_clock::now();
  publish().get();
  // With no answer, the publish gives up after one second and reports the cycle it waited for.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "IOshare: le controleur n'a pas repondu au cycle 1 en 1 s, la ligne continue sans l'attendre\n");
  EXPECT_EQ(publish().wait_for(100ms), std::future_status::ready) << "unpaced once let go";

  // receive copies the newest cycle. Answering it puts the line back in step, so the next publish
  // waits again.
  ASSERT_EQ(client.receive(), 1);
  client.outputs_refresh();
  std::future<void> paced = publish();
  EXPECT_EQ(paced.wait_for(200ms), std::future_status::timeout) << "paced again once it answered";
  ASSERT_EQ(client.wait_next_cycle(1000), 1);
  client.outputs_refresh();
  EXPECT_EQ(paced.wait_for(1s), std::future_status::ready);
}

TEST_F(Lockstep, DepartedControllerIsReportedOnceAndItsRequestDropped) {
  client.request_lockstep(true);
  std::future<void> published = publish();
  ASSERT_EQ(client.wait_next_cycle(1000), 1);
  client.outputs_refresh();
  published.get();

  client.detach();
  testing::internal::CaptureStderr();
  // Three publishes after the detach: none waits, and the departure is reported once, not three
  // times.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(publish().wait_for(100ms), std::future_status::ready);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "IOshare: le controleur s'est detache du bloc (ident mem=" + std::to_string(block.ident()) +
                "), la ligne continue sans lui\n");

  // A new client attaching starts over: the next publish prints nothing.
  IOsharemem_client next(block.ident());
  testing::internal::CaptureStderr();
  publish().get();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a new controller is accepted";
}

}  // namespace
