// chronogramme under chaine, as students run it: the recording of a scripted controller
// in lockstep compared, cycle by cycle, with what the controller saw and wrote, and the
// file read by gtkwave's converter and by sigrok, also after an interrupt.
#include <gtest/gtest.h>

#include "eventually.h"
#include "printed_text.h"
#include "process.h"
#include "signal_table.h"
#include "vcd_readers.h"
#include "xscreen.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ChildProcess;
using namespace std::chrono_literals;

// One cycle as the scripted controller logged it.
struct logged_cycle {
  long long cycle;
  std::string inputs;
  std::string outputs;
};

struct controller_log {
  std::vector<logged_cycle> cycles;
  bool finished = false;
};

controller_log read_log(const std::string& path) {
  controller_log log;
  std::istringstream lines(testsupport::read_file(path));
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "fin") {
      log.finished = true;
      continue;
    }
    std::istringstream fields(line);
    logged_cycle c{};
    if (fields >> c.cycle >> c.inputs >> c.outputs) log.cycles.push_back(c);
  }
  return log;
}

std::size_t logged_lines(const std::string& path) { return read_log(path).cycles.size(); }

// The values of one direction at one step, in the block's order.
std::string bits_of(const vcd_step& step, const std::string& direction, const std::list<std::string>& names) {
  std::string bits;
  for (const std::string& name : names) {
    auto found = step.bits.find(signal_key(direction, name));
    bits += found == step.bits.end() ? '?' : found->second;
  }
  return bits;
}

// Whether `part` appears in `whole` in the same order, possibly with gaps.
bool in_order_within(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t at = 0;
  for (const std::string& s : whole)
    if (at < part.size() && part[at] == s) ++at;
  return at == part.size();
}

// The process named `name` that `parent` started. An orphan comes back to this process,
// which waits for it as a shell would.
pid_t child_named(const std::string& name, pid_t parent = getpid()) {
  for (pid_t pid : testsupport::children_of(parent)) {
    std::string command;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), command);
    if (command == name) return pid;
  }
  return 0;
}

int exit_status_of(pid_t pid) {
  int raw = 0;
  if (pid <= 0 || waitpid(pid, &raw, 0) != pid) return -1;
  return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
}

class RecordedRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

  void SetUp() override {
    char pattern[] = "/tmp/chronogramme_test_XXXXXX";
    dir = mkdtemp(pattern);
    vcd = dir + "/run.vcd";
    log = dir + "/controleur.log";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  // chaine started with chronogramme wrapping the scripted controller.
  std::vector<std::string> chaine_command(const std::string& cycles) {
    return {CHAINE_PATH, CHRONOGRAMME_PATH, "-o", vcd, SCRIPTED_CONTROLLER_PATH, log, "7", cycles};
  }

  // Ends the line with `signal` and waits for the recorder, which ends after it and
  // so is left to this process.
  int end_line_and_recorder(ChildProcess& chaine, int signal) {
    pid_t recorder = child_named("chronogramme", chaine.pid());
    kill(chaine.pid(), signal);
    chaine.wait(30);
    return exit_status_of(recorder);
  }

  void expect_read_by_gtkwave_and_sigrok(const vcd_table& recorded) {
    gtkwave_reading gtkwave = read_with_gtkwave(vcd);
    EXPECT_EQ(gtkwave.status, 0);
    EXPECT_EQ(gtkwave.said, "");
    EXPECT_EQ(gtkwave.round_trip.error, "");
    ASSERT_EQ(gtkwave.round_trip.steps.size(), recorded.steps.size());
    EXPECT_EQ(recorded_cycles(gtkwave.round_trip), recorded_cycles(recorded));
    for (std::size_t i = 0; i < recorded.steps.size(); ++i)
      ASSERT_EQ(gtkwave.round_trip.steps[i].bits, recorded.steps[i].bits) << "step " << i;

    sigrok_reading sigrok = read_with_sigrok(vcd);
    EXPECT_EQ(sigrok.status, 0);
    EXPECT_EQ(sigrok.said, "");
    std::vector<std::string> names(manual_test::kInputNames.begin(), manual_test::kInputNames.end());
    names.insert(names.end(), manual_test::kOutputNames.begin(), manual_test::kOutputNames.end());
    EXPECT_EQ(sigrok.channels, names);
    // sigrok keeps one sample a millisecond: a state that a late recorder held for less
    // may fall between two samples. Every state that sigrok shows is one of the file's,
    // in order, and every state the file held for 2 ms or more is among them.
    std::vector<std::string> all, lasting;
    for (std::size_t i = 0; i < recorded.steps.size(); ++i) {
      const vcd_step& step = recorded.steps[i];
      std::string bits = bits_of(step, "entrees", manual_test::kInputNames) +
                         bits_of(step, "sorties", manual_test::kOutputNames);
      if (all.empty() || all.back() != bits) all.push_back(bits);
      const bool lasts = i + 1 < recorded.steps.size() && recorded.steps[i + 1].time - step.time >= 2000;
      if (lasts && (lasting.empty() || lasting.back() != bits)) lasting.push_back(bits);
    }
    // sigrok starts from every channel low before the first time stamp.
    if (!sigrok.states.empty() && sigrok.states.front() == std::string(37, '0') && all.front() != sigrok.states.front())
      sigrok.states.erase(sigrok.states.begin());
    EXPECT_TRUE(in_order_within(sigrok.states, all));
    EXPECT_TRUE(in_order_within(lasting, sigrok.states));
    EXPECT_GT(lasting.size(), all.size() / 2);
  }

  std::string dir, vcd, log;
};

void expect_no_cycle_missing(const vcd_table& recorded) {
  std::vector<long long> cycles = recorded_cycles(recorded);
  ASSERT_FALSE(cycles.empty());
  for (std::size_t i = 1; i < cycles.size(); ++i) {
    ASSERT_EQ(cycles[i], cycles[i - 1] + 1) << "after step " << i - 1;
    ASSERT_GT(recorded.steps[i].time, recorded.steps[i - 1].time) << "step " << i;
  }
}

void expect_header(const vcd_table& recorded) {
  EXPECT_EQ(recorded.error, "");
  EXPECT_EQ(recorded.timescale, "1us");
  ASSERT_EQ(recorded.variables.size(), 38u);
  EXPECT_EQ(recorded.variables[0].scope + " " + recorded.variables[0].type + " " + recorded.variables[0].name,
            "bloc real cycle");
  std::size_t i = 1;
  for (const auto& [direction, names] : {std::pair{"bloc.entrees", manual_test::kInputNames},
                                         std::pair{"bloc.sorties", manual_test::kOutputNames}})
    for (const std::string& name : names) {
      const vcd_variable& v = recorded.variables[i++];
      EXPECT_EQ(v.scope + " " + v.type + " " + v.size + " " + v.name, std::string(direction) + " wire 1 " + name);
    }
}

TEST_F(RecordedRun, EveryCycleHoldsWhatTheControllerSawAndWrote) {
  ChildProcess chaine(chaine_command("400"));
  ASSERT_TRUE(testsupport::eventually([&] { return read_log(log).finished; }, 90, 50ms)) << chaine.err_so_far();
  // The line runs on a while after its controller has stopped answering.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(end_line_and_recorder(chaine, SIGTERM), 7) << chaine.err_so_far();

  const controller_log seen = read_log(log);
  const vcd_table recorded = read_vcd(testsupport::read_file(vcd));
  expect_header(recorded);
  expect_no_cycle_missing(recorded);
  ASSERT_EQ(seen.cycles.size(), 400u);
  std::map<long long, const vcd_step*> step_of_cycle;
  for (const vcd_step& step : recorded.steps) step_of_cycle[std::stoll(step.cycle)] = &step;
  int input_changes = 0, output_changes = 0;
  for (std::size_t i = 0; i < seen.cycles.size(); ++i) {
    const logged_cycle& c = seen.cycles[i];
    ASSERT_EQ(step_of_cycle.count(c.cycle), 1u) << "cycle " << c.cycle;
    const vcd_step& step = *step_of_cycle[c.cycle];
    EXPECT_EQ(bits_of(step, "entrees", manual_test::kInputNames), c.inputs) << "cycle " << c.cycle;
    EXPECT_EQ(bits_of(step, "sorties", manual_test::kOutputNames), c.outputs) << "cycle " << c.cycle;
    if (i > 0) {
      input_changes += c.inputs != seen.cycles[i - 1].inputs;
      output_changes += c.outputs != seen.cycles[i - 1].outputs;
    }
  }
  // The script moved the line: both directions changed many times during the run.
  EXPECT_GT(input_changes, 5);
  EXPECT_GT(output_changes, 20);
  EXPECT_GT(std::stoll(recorded.steps.back().cycle), seen.cycles.back().cycle + 20);
  expect_read_by_gtkwave_and_sigrok(recorded);
}

// Busy loops sharing the processor with the line for as long as they live.
class busy_loops {
 public:
  explicit busy_loops(int count) {
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this] {
        while (!stop_) {
        }
      });
  }
  ~busy_loops() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The log of the reference controller: the inputs it took of each cycle, by cycle.
std::map<long long, std::string> inputs_seen(const std::string& path) {
  std::map<long long, std::string> seen;
  std::istringstream lines(testsupport::read_file(path));
  long long cycle;
  std::string inputs;
  while (lines >> cycle >> inputs) seen[cycle] = inputs;
  return seen;
}

// Five boxes glued by the reference controller in lockstep while busy loops share the
// processor: each cycle recorded holds the very inputs the controller took of it, the
// glue's `colle` included, which the line sets after the cycle's publish.
TEST_F(RecordedRun, RecordingAndLockstepControllerSeeTheSameInputsOfEveryCycle) {
  testsupport::XScreen screen;
  ChildProcess chaine({CHAINE_PATH, CHRONOGRAMME_PATH, "-o", vcd, LOGGING_AUTOMATE_PATH, log});
  const testsupport::Window window = screen.find_window("atelier", 30);
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  ASSERT_TRUE(chaine.wait_for_err("automate: en attente de DC\n", 20)) << chaine.err_so_far();
  // The recorder, yielding to the busy loops, often copies a cycle late: after the line
  // had the controller's answer and went on with its cycle.
  const pid_t recorder = child_named("chronogramme", chaine.pid());
  ASSERT_GT(recorder, 0);
  ASSERT_EQ(setpriority(PRIO_PROCESS, recorder, 10), 0);
  {
    busy_loops load(4);
    ASSERT_NO_FATAL_FAILURE(testsupport::hold_button(screen, window, 755, 90, 250ms));  // "DC"
    for (int box = 1; box <= 5; ++box) {
      ASSERT_NO_FATAL_FAILURE(testsupport::hold_button(screen, window, 760, 485, 50ms));  // "piece"
      ASSERT_TRUE(testsupport::eventually(
          [&] { return testsupport::count_of(chaine.err_so_far(), "TRANSFERT\n") >= box; }, 60, 20ms))
          << "box " << box << "\n" << chaine.err_so_far();
    }
    ASSERT_TRUE(testsupport::eventually(
        [&] { return testsupport::count_of(chaine.err_so_far(), " DESTRUCTION\n") >= 5; }, 120, 20ms))
        << chaine.err_so_far();
  }
  EXPECT_EQ(end_line_and_recorder(chaine, SIGTERM), 0) << chaine.err_so_far();
  EXPECT_EQ(testsupport::count_of(chaine.err_so_far(), "PREPARATION COLLE\n"), 5) << chaine.err_so_far();

  const std::map<long long, std::string> seen = inputs_seen(log);
  const vcd_table recorded = read_vcd(testsupport::read_file(vcd));
  expect_header(recorded);
  std::size_t compared = 0;
  int colle_cycles = 0;
  for (const vcd_step& step : recorded.steps) {
    auto taken = seen.find(std::stoll(step.cycle));
    if (taken == seen.end()) continue;
    EXPECT_EQ(bits_of(step, "entrees", manual_test::kInputNames), taken->second) << "cycle " << step.cycle;
    ++compared;
    colle_cycles += taken->second.at(22) == '1';
  }
  // The yielding recorder may miss cycles; those it holds are compared.
  EXPECT_GT(compared, 0u) << seen.size() << " cycles answered";
  EXPECT_GT(colle_cycles, 0) << compared << " cycles compared";
}

// Ctrl-C on the line ends it; the recorder sees the end like its controller does.
TEST_F(RecordedRun, LineInterruptedLeavesAFileThatLoads) {
  ChildProcess chaine(chaine_command("100000"));
  ASSERT_TRUE(testsupport::eventually([&] { return logged_lines(log) >= 100; }, 90, 50ms)) << chaine.err_so_far();
  EXPECT_EQ(end_line_and_recorder(chaine, SIGINT), 7) << chaine.err_so_far();
  const vcd_table recorded = read_vcd(testsupport::read_file(vcd));
  expect_header(recorded);
  expect_no_cycle_missing(recorded);
  expect_read_by_gtkwave_and_sigrok(recorded);
}

// Started by hand on a running line and interrupted, the recorder dies of the signal
// and leaves every cycle recorded so far.
TEST_F(RecordedRun, RecorderInterruptedLeavesAFileThatLoads) {
  ChildProcess chaine({CHAINE_PATH, "/bin/echo"});  // echo prints the block identifier
  ASSERT_TRUE(testsupport::eventually([&] { return chaine.out_so_far().find('\n') != std::string::npos; }, 30));
  const std::string ident = std::regex_replace(chaine.out_so_far(), std::regex("-automemlink ([0-9]+)\n"), "$1");
  ChildProcess recorder({CHRONOGRAMME_PATH, "-o", vcd, SCRIPTED_CONTROLLER_PATH, log, "7", "100000", "-automemlink",
                         ident});
  ASSERT_TRUE(testsupport::eventually([&] { return logged_lines(log) >= 100; }, 60, 50ms)) << recorder.err_so_far();
  kill(recorder.pid(), SIGINT);
  EXPECT_EQ(recorder.wait(10).status, 128 + SIGINT);
  const vcd_table recorded = read_vcd(testsupport::read_file(vcd));
  expect_header(recorded);
  expect_no_cycle_missing(recorded);
  EXPECT_GE(recorded.steps.size(), 100u);
  expect_read_by_gtkwave_and_sigrok(recorded);
  kill(chaine.pid(), SIGTERM);
  chaine.wait(30);
  // The controller left behind sees the end too.
  EXPECT_EQ(exit_status_of(child_named("scripted_contro")), 7);
}

}  // namespace
