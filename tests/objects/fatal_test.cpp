/*
 * Runs the fatal_actions helper as a child process for each action. It expects the exact message
 * on standard error, exit status 1, and, where a part is concerned, that part's address taken from
 * the helper's standard output.
 */
#include <gtest/gtest.h>

#include "process.h"

#include <string>

namespace {

using testsupport::run_process;

struct FatalCase {
  const char* action;
  // The message up to the part's address, and after it.
  std::string before_address, after_address;
};

const FatalCase fatal_cases[] = {
    {"collision", "collision: erreur interne !\n", "\n"},
    {"empty-precise", "ERREUR dans movepart::actual_precision_first_xpos()\nLISTE DE ",
     " ANORMALEMENT VIDE !!!\n\n"},
    {"empty-truncated", "ERREUR dans movepart::actual_precision_first_xpos()\nLISTE DE ",
     " ANORMALEMENT VIDE !!!\n\n"},
};

// The helper prints the part's address on its first output line.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The address comes from the helper's first output line and must start with 0x before it is
// spliced between the two fixed parts of the message. Both empty-part actions expect the same
// message naming actual_precision_first_xpos.
TEST(FatalPaths, MeasuringOrCollidingTheWrongPartEndsWithItsAddress) {
  for (const FatalCase& c : fatal_cases) {
    auto result = run_process({FATAL_ACTIONS_PATH, c.action});
    std::string address = first_line(result.out);
    ASSERT_EQ(address.rfind("0x", 0), 0u) << c.action << ": " << result.out;
    EXPECT_EQ(result.err, c.before_address + address + c.after_address) << c.action;
    EXPECT_EQ(result.status, 1) << c.action;
  }
}

// The helper fills the registry to its capacity of 100; registering one more part must end the
// process.
TEST(FatalPaths, HundredFirstPartEndsTheProcess) {
  auto result = run_process({FATAL_ACTIONS_PATH, "too-many"});
  EXPECT_EQ(result.out, "100 registered\n");
  EXPECT_EQ(result.err, "too many part !\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
