// What a student reads before writing a controller: chaine's help. (The pages' own
// tests are in tests/docs.)
#include <gtest/gtest.h>

#include "process.h"
#include "controller_launch.h"
#include "signals.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessResult;
using testsupport::run_process;

// Without a display and traced: the help must come before the toolkit, the block and
// the shell are touched. (The leak checker of the sanitizer build cannot run traced.)
TEST(ChaineHelp, PrintsTheUsageAndStartsNothing) {
  for (const char* option : {"-h", "--help"}) {
    const std::string trace = ::testing::TempDir() + "chaine_help_trace";
    ProcessResult r = run_process({"/usr/bin/env", "-i", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace", "-f", "-qq", "-o", trace, "-e",
                                   "trace=shmget,execve,clone,clone3,fork,vfork", CHAINE_PATH, option, "manuel"});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.out, " chaine <controleur>\n\n") << option;
    EXPECT_EQ(r.err, "") << option;
    std::string calls = testsupport::read_file(trace);
    std::remove(trace.c_str());
    EXPECT_NE(calls.find("execve("), std::string::npos) << "no trace: " << calls;
    EXPECT_EQ(calls.find("shmget"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("clone"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("fork"), std::string::npos) << calls;
  }
}

// Only the first argument can ask chaine for help; later ones are the controller's.
TEST(ChaineHelp, OnlyTheFirstArgumentAsksForHelp) {
  struct Case {
    std::vector<const char*> argv;
    bool help;
  } cases[] = {{{"chaine", "-h"}, true},         {{"chaine", "--help", "manuel"}, true},
               {{"chaine", "manuel", "-h"}, false}, {{"chaine", "-help"}, false},
               {{"chaine", "--h"}, false},        {{"chaine"}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(help_requested(static_cast<int>(c.argv.size()), c.argv.data()), c.help) << c.argv.back();
}

}  // namespace
