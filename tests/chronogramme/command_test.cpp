// chronogramme as a program: its refusals, a controller that cannot start, and the
// recording of a block whose every cycle the test publishes itself.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "eventually.h"
#include "process.h"
#include "signal_table.h"
#include "vcd_table.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
using namespace std::chrono_literals;

const std::string kUsage =
    "usage: chronogramme -o <fichier.vcd> <controleur> [arguments...] -automemlink <ident>\n";

bool exists(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0;
}

class Chronogramme : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/chronogramme_cmd_XXXXXX";
    dir = mkdtemp(pattern);
    vcd = dir + "/run.vcd";
    log = dir + "/controleur.log";
    ident = std::to_string(block.ident());
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  std::vector<std::string> with_program(std::vector<std::string> args) {
    args.insert(args.begin(), CHRONOGRAMME_PATH);
    return args;
  }

  // The scripted controller's command as chaine hands it on, block identifier included.
  std::vector<std::string> controller(const std::string& status = "0") {
    return {SCRIPTED_CONTROLLER_PATH, log, status, "5", "-automemlink", ident};
  }

  PublishedBlock block{{manual_test::kInputNames}, {manual_test::kOutputNames}};
  std::string dir, vcd, log, ident;
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each refusal: one line on stderr, status 2, no file written, no controller started.
TEST_F(Chronogramme, BadCommandLinesAreRefusedBeforeAnythingStarts) {
  struct refusal {
    const char* label;
    std::vector<std::string> args;
    std::string err;
  };
  const std::string missing_dir = dir + "/absent/run.vcd";
  const refusal cases[] = {
      {"no -o", controller(), kUsage},
      {"-o without a file", {"-o"}, kUsage},
      {"no controller", {"-o", vcd, "-automemlink", ident}, kUsage},
      {"nothing at all", {}, kUsage},
      {"unknown option", joined({"-x", "-o", vcd}, controller()), "chronogramme: option inconnue: -x\n"},
      {"unknown option after -o", joined({"-o", vcd, "--vite"}, controller()), "chronogramme: option inconnue: --vite\n"},
      {"no block identifier", {"-o", vcd, SCRIPTED_CONTROLLER_PATH, log, "0", "5"}, kUsage},
      {"identifier not a number", {"-o", vcd, SCRIPTED_CONTROLLER_PATH, "-automemlink", "12a"}, kUsage},
      {"unwritable file", joined({"-o", missing_dir}, controller()),
       "chronogramme: impossible d'ecrire " + missing_dir + ": No such file or directory\n"},
      {"a folder as file", joined({"-o", dir}, controller()),
       "chronogramme: impossible d'ecrire " + dir + ": Is a directory\n"},
  };
  for (const refusal& c : cases) {
    ProcessResult r = testsupport::run_process(with_program(c.args), 10);
    EXPECT_EQ(r.status, 2) << c.label;
    EXPECT_EQ(r.err, c.err) << c.label;
    EXPECT_EQ(r.out, "") << c.label;
    EXPECT_FALSE(exists(vcd)) << c.label;
    EXPECT_FALSE(exists(log)) << c.label;
  }
}

// As a shell says: the reason, and status 127.
TEST_F(Chronogramme, ControllerThatCannotStartGives127) {
  const std::string not_executable = dir + "/controleur.txt";
  testsupport::run_process({"/usr/bin/touch", not_executable});
  struct unstartable {
    std::string program;
    std::string reason;
  };
  const unstartable cases[] = {{dir + "/absent", "No such file or directory"},
                               {"controleur_introuvable_sur_le_path", "No such file or directory"},
                               {not_executable, "Permission denied"}};
  for (const unstartable& c : cases) {
    ProcessResult r = testsupport::run_process(with_program({"-o", vcd, c.program, "-automemlink", ident}), 10);
    EXPECT_EQ(r.status, 127) << c.program;
    EXPECT_EQ(r.err, "chronogramme: " + c.program + ": " + c.reason + "\n");
  }
}

TEST_F(Chronogramme, BlockThatCannotBeAttachedGives1) {
  ProcessResult r = testsupport::run_process(with_program(joined({"-o", vcd}, {SCRIPTED_CONTROLLER_PATH, log, "0", "5",
                                                                              "-automemlink", "2147483000"})),
                                             10);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("chronogramme: shmat() client refuse pour ident mem=2147483000: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  EXPECT_FALSE(exists(log));
}

// The test is the simulator: it writes inputs and outputs itself before each publish,
// like a controller that wrote before the cycle, and every value must show at its cycle.
// Values other than 0 and 1 show unknown. The controller exits at once; the recording
// goes on until the line ends, and the status is the controller's.
TEST_F(Chronogramme, EveryPublishedCycleIsRecordedWithItsValues) {
  ChildProcess recorder(with_program({"-o", vcd, "/bin/sh", "-c", "exit 4", "-automemlink", ident}));
  ASSERT_TRUE(testsupport::eventually([&] { return !testsupport::read_file(vcd).empty(); }, 10));
  std::this_thread::sleep_for(100ms);  // the header is out: the recorder waits for the first cycle
  const int kCycles = 60;
  const int odd_values[] = {2, -1, 1, 0};
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    for (int i = 0; i < 23; ++i) block.server.setreset_input(i, (cycle / (i + 1)) % 2);
    for (int k = 0; k < 14; ++k) block.raw().output_values[k] = k == 13 ? odd_values[cycle / 15 % 4] : (cycle / (k + 2)) % 2;
    block.server.inputs_go();
    std::this_thread::sleep_for(5ms);
  }
  block.server.sharing_terminate();
  ProcessResult ended = recorder.wait(10);
  EXPECT_EQ(ended.status, 4) << ended.err;
  EXPECT_EQ(ended.err, "");

  const vcd_table recorded = read_vcd(testsupport::read_file(vcd));
  EXPECT_EQ(recorded.error, "");
  ASSERT_EQ(recorded.steps.size(), static_cast<std::size_t>(kCycles));
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    const vcd_step& step = recorded.steps[cycle - 1];
    ASSERT_EQ(step.cycle, std::to_string(cycle));
    int i = 0;
    for (const std::string& name : manual_test::kInputNames) {
      EXPECT_EQ(step.bits.at(signal_key("entrees", name)), '0' + (cycle / (i + 1)) % 2) << cycle << " " << name;
      ++i;
    }
    int k = 0;
    for (const std::string& name : manual_test::kOutputNames) {
      const int value = k == 13 ? odd_values[cycle / 15 % 4] : (cycle / (k + 2)) % 2;
      EXPECT_EQ(step.bits.at(signal_key("sorties", name)), value == 0 ? '0' : value == 1 ? '1' : 'x')
          << cycle << " " << name;
      ++k;
    }
  }
}

// A controller killed by a signal: its status as a shell gives it, 128 + the signal.
TEST_F(Chronogramme, ControllerKilledBySignalGives128PlusTheSignal) {
  ChildProcess recorder(with_program({"-o", vcd, "/bin/sh", "-c", "kill -TERM $$", "-automemlink", ident}));
  std::this_thread::sleep_for(200ms);
  block.server.sharing_terminate();
  EXPECT_EQ(recorder.wait(10).status, 128 + SIGTERM);
}

}  // namespace
