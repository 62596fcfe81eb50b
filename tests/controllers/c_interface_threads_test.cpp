// The C interface shared by threads, as a C controller or the Python module uses it:
// a detach from one thread while another waits for a cycle, and handles used after
// their detach. Built here with the checks of the test build, which the installed
// library does without.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "eventually.h"
#include "ioshare_c.h"

#include <climits>
#include <future>
#include <string>

namespace {

using testsupport::eventually;

struct WaitOutcome {
  int result;
  std::string error;
};

TEST(CInterface, DetachFromAnotherThreadEndsTheWaitInProgress) {
  // No cycle ever comes: only the detach can end the wait.
  PublishedBlock quiet{{"pp"}, {"MTA"}};
  for (int round = 0; round < 20; ++round) {
    ioshare_client* client = ioshare_attach(quiet.ident());
    ASSERT_NE(client, nullptr) << ioshare_last_error();
    std::future<WaitOutcome> waiter = std::async(std::launch::async, [client] {
      const int result = ioshare_wait_next_cycle(client, INT_MAX);
      return WaitOutcome{result, ioshare_last_error()};
    });
    ASSERT_TRUE(eventually([&] { return __atomic_load_n(&quiet.raw().cycle_waiters, __ATOMIC_SEQ_CST) > 0; }, 10))
        << "round " << round << ": the waiter never slept on the block";
    ioshare_detach(client);
    // A wait that outlives its detach would leave this test hanging: fail instead.
    if (waiter.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "round " << round << ": the wait still runs 10 s after ioshare_detach returned";
      std::abort();
    }
    const WaitOutcome outcome = waiter.get();
    EXPECT_EQ(outcome.result, IOSHARE_DETACHED) << "round " << round;
    EXPECT_EQ(outcome.error, "client detache du bloc") << "round " << round;
  }
}

TEST(CInterface, HandleOfADetachedClientIsRefusedAndNeverGivenAgain) {
  PublishedBlock live{{"pp"}, {"MTA"}};
  ioshare_client* first = ioshare_attach(live.ident());
  ASSERT_NE(first, nullptr) << ioshare_last_error();
  ioshare_detach(first);
  ioshare_client* second = ioshare_attach(live.ident());
  ASSERT_NE(second, nullptr) << ioshare_last_error();
  EXPECT_NE(second, first);

  int value = 7;
  const struct {
    const char* call;
    int result;
  } refusals[] = {
      {"receive", ioshare_receive(first)},
      {"wait_next_cycle", ioshare_wait_next_cycle(first, 0)},
      {"input_is_set", ioshare_input_is_set(first, "pp", &value)},
      {"setreset_output", ioshare_setreset_output(first, "MTA", 1)},
      {"outputs_refresh", ioshare_outputs_refresh(first)},
      {"request_lockstep", ioshare_request_lockstep(first, 1)},
  };
  for (const auto& r : refusals) EXPECT_EQ(r.result, IOSHARE_DETACHED) << r.call;
  EXPECT_EQ(std::string(ioshare_last_error()), "client detache du bloc");
  EXPECT_EQ(value, 0);
  EXPECT_EQ(ioshare_input_index(first, "pp"), -1);
  EXPECT_EQ(ioshare_output_index(first, "MTA"), -1);
  ioshare_detach(first);  // a second detach is ignored

  // The refusals touched neither the block nor the client attached since.
  EXPECT_EQ(live.server.output_value(0), 0);
  EXPECT_FALSE(ioshare::lockstep_requested(live.raw()));
  EXPECT_EQ(ioshare_input_index(second, "pp"), 0);
  EXPECT_EQ(ioshare_setreset_output(second, "MTA", 1), IOSHARE_OK);
  EXPECT_EQ(live.server.output_value(0), 1);
  ioshare_detach(second);
}

}  // namespace
