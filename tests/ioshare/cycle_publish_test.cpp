// What a controller sees of a cycle and what the line makes of its answer: whole cycles
// under the server's own count, and lockstep answers that wake the line, count only for
// their cycle, and never hold it back for a controller that has gone.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "eventually.h"
#include "printed_text.h"
#include "process.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#ifndef CYCLE_PEER
#error "CYCLE_PEER must name the peer program"
#endif

namespace {

using testsupport::ChildProcess;
using namespace std::chrono_literals;

const std::string kDeparted = "IOshare: le controleur s'est detache du bloc (ident mem=";

std::string departure_line(int ident) { return kDeparted + std::to_string(ident) + "), la ligne continue sans lui\n"; }

bool said(const ChildProcess& peer, const std::string& fact) {
  return testsupport::eventually([&] { return peer.out_so_far().find(fact) != std::string::npos; }, 20);
}

// Fails the test, instead of hanging it, when `done` is not ready after `limit`.
template <class T> void ready_within(std::future<T>& done, std::chrono::seconds limit, const std::string& what) {
  if (done.wait_for(limit) == std::future_status::ready) return;
  ADD_FAILURE() << what << " still waits after " << limit.count() << " s";
  std::_Exit(1);
}

TEST(WholeCycles, InputsSetDuringACycleReachTheBlockOnlyWithIt) {
  PublishedBlock block({"a", "colle"}, {"X"});
  block.server.setreset_input(0, 1);
  block.server.inputs_go();
  block.server.setreset_input(1, 1);  // as the glue step does, after the publish
  EXPECT_EQ(block.raw().input_values[1], 0) << "cycle 1 is published without it";
  EXPECT_EQ(block.raw().input_clock, 1);
  block.server.setreset_input(0, 0);
  block.server.inputs_go();
  EXPECT_EQ(block.raw().input_values[0], 0);
  EXPECT_EQ(block.raw().input_values[1], 1) << "the next cycle carries it";
  EXPECT_EQ(block.raw().input_clock, 2);
}

// A simulator publishing as fast as it can, every input holding its cycle's number: each
// copy, taken whenever the controller comes, holds one cycle whole, and that cycle's
// number.
TEST(WholeCycles, EveryCopyHoldsOneCycleAndItsNumber) {
  ChildProcess simulator({CYCLE_PEER, "serve-uniform", "0"});
  ASSERT_TRUE(said(simulator, "ident=")) << simulator.err_so_far();
  IOsharemem_client client(testsupport::number_after(simulator.out_so_far(), "ident="));
  int torn = 0;
  std::string first_torn;
  for (int copies = 0; copies < 1000; ++copies) {
    int result;
    while ((result = client.receive()) == 0) {
    }
    ASSERT_EQ(result, 1) << simulator.err_so_far();
    std::string values;
    bool whole = true;
    for (int i = 0; i < ioshare::kMaxSignals; ++i) {
      const int value = client.input_is_set("i" + std::to_string(i));
      values += std::to_string(value) + " ";
      whole = whole && value == client.copied_cycle();
    }
    if (whole) continue;
    if (torn++ == 0) first_torn = "cycle " + std::to_string(client.copied_cycle()) + ": " + values;
  }
  EXPECT_EQ(torn, 0) << "first torn copy, " << first_torn;
}

// One stray store of a negative clock by any attached process does not end the line:
// the next cycle carries the server's own count, and a controller takes it.
TEST(WholeCycles, StrayNegativeClockInTheBlockDoesNotEndTheLine) {
  PublishedBlock block({"a"}, {"X"});
  for (int i = 0; i < 3; ++i) block.server.inputs_go();
  block.raw().input_clock = -7;
  block.server.setreset_input(0, 1);
  block.server.inputs_go();
  EXPECT_EQ(block.raw().input_clock, 4);
  IOsharemem_client late(block.ident());
  EXPECT_EQ(late.receive(), 1);
  EXPECT_EQ(late.input_is_set("a"), 1);
  EXPECT_EQ(late.copied_cycle(), 4);
}

class Answers : public ::testing::Test {
 protected:
  PublishedBlock block{{"n"}, {"X"}};
};

// Each cycle the controller asks for lockstep, takes the cycle, turns lockstep off and
// answers: its answer wakes the line every time, which never sleeps out its second.
TEST_F(Answers, AnswerAfterLockstepTurnedOffWakesTheLine) {
  IOsharemem_client client(block.ident());
  constexpr int kCycles = 20;
  testing::internal::CaptureStderr();
  std::future<void> line = std::async(std::launch::async, [&] {
    for (int n = 1; n <= kCycles; ++n) {
      block.server.setreset_input(0, n);
      block.server.inputs_go();
    }
  });
  // Asleep for its second at each cycle it waited for, the line would take up to 20 s.
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (line.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < give_up) {
    client.request_lockstep(true);
    if (client.wait_next_cycle(100) != 1) continue;
    client.request_lockstep(false);
    client.outputs_refresh();
  }
  ready_within(line, 0s, "10 s after its start, the line");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(block.raw().input_clock, kCycles);
}

// A controller in lockstep that ends while the line waits for its answer: the line
// reports its departure only, and goes on.
TEST_F(Answers, ControllerEndingUnansweredIsReportedAsGoneOnly) {
  ChildProcess controller({CYCLE_PEER, "leave-unanswered", std::to_string(block.ident())});
  ASSERT_TRUE(said(controller, "ready")) << controller.err_so_far();
  testing::internal::CaptureStderr();
  std::future<void> published = std::async(std::launch::async, [&] { block.server.inputs_go(); });
  ready_within(published, 10s, "the publish");
  const std::string line_said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(controller.wait(10).out, "ready\ncopied=1\n");
  EXPECT_EQ(line_said, departure_line(block.ident()));
  EXPECT_EQ(*ioshare::lockstep_byte(block.raw()), 0) << "its request left with it";
}

// A C++ controller that is done with the line drops its client, however it made it, and
// the line sees it leave while its process lives on.
TEST_F(Answers, ControllerDroppingItsClientIsSeenLeaving) {
  for (const char* how : {"constructed", "attached"}) {
    ChildProcess controller({CYCLE_PEER, "drop-client", std::to_string(block.ident()), how});
    ASSERT_TRUE(said(controller, "dropped")) << how << ": " << controller.out_so_far() << controller.err_so_far();
    testing::internal::CaptureStderr();
    block.server.inputs_go();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), departure_line(block.ident())) << how;
    EXPECT_TRUE(controller.running()) << how;
  }
}

// A recorder attaches beside a running controller: it writes no clock, and does not
// make the controller's answers its own.
TEST_F(Answers, ObserverAttachWritesNoClockAndNoAnswer) {
  IOsharemem_client controller(block.ident());
  block.server.inputs_go();
  ASSERT_EQ(controller.receive(), 1);
  controller.outputs_refresh();
  controller.outputs_refresh();
  std::string error;
  std::unique_ptr<IOsharemem_client> observer =
      IOsharemem_client::attach(block.ident(), error, ioshare::attach_role::observer);
  ASSERT_NE(observer, nullptr) << error;
  EXPECT_EQ(block.raw().output_clock, 2);
  EXPECT_EQ(ioshare::answered_cycle(block.raw()), 1);

  IOsharemem_client next(block.ident());
  EXPECT_EQ(block.raw().output_clock, 0) << "a controller starts its clock afresh";
  EXPECT_EQ(ioshare::answered_cycle(block.raw()), 0);
}

}  // namespace
