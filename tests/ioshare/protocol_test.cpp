// The exchange between a server and a controller: clocks, names, values.
#include <gtest/gtest.h>

#include "eventually.h"
#include "block_fixture.h"
#include "process.h"

#include <chrono>
#include <thread>

#ifndef IOSHARE_PEER
#error "IOSHARE_PEER must name the peer program"
#endif

namespace {

// Polls server.output_value(index) every 2 ms for up to 20 seconds, so that a controller in
// another process has time to write.
bool output_becomes(IOsharemem_server& server, int index, int expected) {
  return testsupport::eventually([&] { return server.output_value(index) == expected; }, 20,
                                 std::chrono::milliseconds(2));
}

// Setting an input without inputs_go publishes nothing: the peer's first receive must answer 0 and
// still read a as 0. The test learns that this first read is done when output 0 ("ready") becomes
// 1.
TEST(Protocol, ControllerInAnotherProcessFollowsTheClocks) {
  PublishedBlock block({"a", "b", "dup", "dup"}, {"ready", "echo"});
  IOsharemem_server& server = block.server;
  server.setreset_input(0, 1);  // written but not yet published as a cycle

  testsupport::ChildProcess controller({IOSHARE_PEER, "controller", std::to_string(block.ident())});
  ASSERT_TRUE(output_becomes(server, 0, 1)) << controller.err_so_far();

  server.setreset_input(1, 7);
  server.setreset_input(2, 3);
  server.setreset_input(3, 4);
  server.inputs_go();
  // The peer answers the published cycle on output 1 ("echo"); its report shows that dup reads 4,
  // the value of the later of the two inputs with that name, and that an unknown name reads 0.
  ASSERT_TRUE(output_becomes(server, 1, 107)) << controller.err_so_far();
  EXPECT_EQ(server.get_outputs_clock(), 0) << "no refresh was asked";

  // After termination, every receive the peer makes answers -1, the second one too; the wait is
  // bounded by 20 so that a peer that hangs cannot block the test.
  server.sharing_terminate();
  testsupport::ProcessResult r = controller.wait(20);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "first=0 a_before=0\n"
            "second=1 a=1 b=7 dup=4 unknown=0\n"
            "third=-1\n"
            "again=-1\n");
  EXPECT_EQ(r.err, "ident_mem=" + std::to_string(block.ident()) + "\n");
}

TEST(Protocol, ReceiveWithoutNewCycleSleepsAndTerminationAnswersAtOnce) {
  PublishedBlock block({"a"}, {"X"});
  IOsharemem_client client(block.ident());

  auto start = std::chrono::steady_clock::now();
  // No cycle has been published, so receive answers 0, and it waits at least 10 ms before doing
  // so.
  EXPECT_EQ(client.receive(), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));

  // Two publishes before one receive count as one new cycle, because receive only notices that the
  // clock has changed.
  block.server.inputs_go();
  block.server.inputs_go();
  EXPECT_EQ(client.receive(), 1);
  EXPECT_EQ(client.receive(), 0) << "both cycles were taken by one snapshot";

  block.server.sharing_terminate();
  // A hundred answers within what ten 10 ms sleeps would take: the end never sleeps.
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(client.receive(), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

// After 2^31 - 1 cycles (about four months of running) the clock starts again at 1: it
// never turns negative, which every controller reads as the end. The server counts on
// its own, so the client's half is shown with a clock stored as the server would.
TEST(Protocol, InputClockWrapsToOneAndTheClientTakesItAsANewCycle) {
  static_assert(ioshare::next_input_clock(INT32_MAX - 1) == INT32_MAX);
  static_assert(ioshare::next_input_clock(INT32_MAX) == 1);
  static_assert(ioshare::next_input_clock(-1) == -1, "an ended block stays ended");
  PublishedBlock block({"a"}, {"X"});
  IOsharemem_client client(block.ident());
  // Writing the clock straight into the block skips 2^31 - 2 real publishes. The client takes the
  // changed value as a cycle and then holds INT32_MAX as the last clock it has seen.
  block.raw().input_clock = INT32_MAX;
  ASSERT_EQ(client.receive(), 1);

  block.server.setreset_input(0, 6);
  block.server.inputs_go();
  // The next publish wraps the clock to 1, never to 0 or to a negative value, and 1 differs from
  // INT32_MAX, so the client sees a new cycle.
  EXPECT_EQ(block.raw().input_clock, 1);
  EXPECT_EQ(client.receive(), 1) << "the wrap is a new cycle";
  EXPECT_EQ(client.input_is_set("a"), 6);
  EXPECT_EQ(client.receive(), 0);

  block.server.sharing_terminate();
  block.server.inputs_go();
  EXPECT_EQ(block.raw().input_clock, -1) << "an ended block stays ended";
}

TEST(Protocol, NamesMatchExactlyAndLastInputOfTwinNamesWins) {
  PublishedBlock block({"pp", "PP", "p", "pp"}, {"MTA", "MT", "MTA"});
  IOsharemem_client client(block.ident());
  // Input i is given 10 + i, so each value read back tells which slot answered: "pp" reading 13
  // means the slot at index 3, the later of the two "pp".
  for (int i = 0; i < 4; ++i) block.server.setreset_input(i, 10 + i);
  block.server.inputs_go();
  ASSERT_EQ(client.receive(), 1);

  struct Case {
    const char* name;
    int value;
  } inputs[] = {{"pp", 13}, {"PP", 11}, {"p", 12}, {"Pp", 0}, {"ppp", 0}, {"", 0}};
  // Names are compared exactly: a change of case, a longer name or an empty name reads 0, just as
  // an unknown name does.
  for (const Case& c : inputs) EXPECT_EQ(client.input_is_set(c.name), c.value) << c.name;

  client.setreset_output("MT", 2);
  EXPECT_EQ(block.server.output_value(0), 0) << "MT is only a prefix of MTA";
  EXPECT_EQ(block.server.output_value(1), 2);
  client.setreset_output("MTA", 1);
  EXPECT_EQ(block.server.output_value(0), 1) << "every output of that name is written";
  EXPECT_EQ(block.server.output_value(2), 1);
  client.setreset_output("mta", 9);
  client.setreset_output("ZZ", 9);
  for (int i = 0; i < 3; ++i) EXPECT_NE(block.server.output_value(i), 9);
}

// With two inputs, indexes -1 and 2 write nothing; the first 50 input slots all stay 0.
TEST(Protocol, IndexesOutsideTheirRangeAreIgnored) {
  PublishedBlock block({"a", "b"}, {"X", "Y"});
  block.server.setreset_input(-1, 5);
  block.server.setreset_input(2, 5);
  // Slot 2 really holds 8, but output_value answers 0 for any index outside the output count.
  block.raw().output_values[2] = 8;  // beyond the output count
  for (int i = 0; i < 50; ++i) EXPECT_EQ(block.raw().input_values[i], 0) << i;
  EXPECT_EQ(block.server.output_value(-1), 0);
  EXPECT_EQ(block.server.output_value(2), 0);
}

// Each outputs_refresh adds one to the output clock, and any client that attaches afterwards, here
// "late", sets it back to 0.
TEST(Protocol, OutputClockCountsRefreshesAndIsZeroedByAttach) {
  PublishedBlock block({"a"}, {"X"});
  IOsharemem_client client(block.ident());
  client.outputs_refresh();
  client.outputs_refresh();
  EXPECT_EQ(block.server.get_outputs_clock(), 2);
  IOsharemem_client late(block.ident());
  EXPECT_EQ(block.server.get_outputs_clock(), 0);
}

}  // namespace
