// The banc program run whole, as a teacher runs it: real controllers, real report
// files, read back by the tools that consume them.
#include <gtest/gtest.h>

#include "eventually.h"
#include "process.h"
#include "shipped_scenarios.h"
#include "temp_folder.h"
#include "vcd_readers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
using testsupport::read_file;
using testsupport::run_process;
using testsupport::shipped_scenarios;

namespace fs = std::filesystem;

// Long enough for every shipped scenario under load and the sanitizers; a run past it
// is a hang.
constexpr double kWatchdog = 300;
// A run held to a 5 s wall-clock limit (plus the 2 s a controller is given to end):
// past this it did not end by its limits.
constexpr double kShortWatchdog = 60;

std::string shown(const ProcessResult& r) {
  return "status " + std::to_string(r.status) + (r.timed_out ? " (killed by the watchdog)" : "") + "\n--- stdout\n" +
         r.out + "--- stderr\n" + r.err;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// banc started from the source folder, so that the reports name the shipped scenarios
// the same on every machine.
ProcessResult run_banc(const std::vector<std::string>& words, double watchdog = kWatchdog) {
  return run_process(joined({"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", SOURCE_DIR, BANC_PATH}, words), watchdog);
}

// `arguments` are its options and scenarios, then come "--" and the controller.
ProcessResult banc(const std::vector<std::string>& arguments, const std::vector<std::string>& controller,
                   double watchdog = kWatchdog) {
  return run_banc(joined(joined(arguments, {"--"}), controller), watchdog);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string last_line(const std::string& text) {
  const std::vector<std::string> lines = lines_of(text);
  return lines.empty() ? "" : lines.back();
}

long lines_starting(const std::string& text, const std::string& prefix) {
  const std::vector<std::string> lines = lines_of(text);
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
}

// What junitparser, a consumer of JUnit files, counts in one: "suites tests failures".
std::string junit_counts(const std::string& xml) {
  const char* script =
      "import sys, junitparser\n"
      "x = junitparser.JUnitXml.fromfile(sys.argv[1])\n"
      "suites = list(x)\n"
      "cases = [c for s in suites for c in s]\n"
      "failed = [c for c in cases if not c.is_passed]\n"
      "print(len(suites), len(cases), len(failed))\n";
  const ProcessResult r = run_process({"/usr/bin/python3", "-c", script, xml}, 120);
  EXPECT_EQ(r.status, 0) << shown(r);
  return r.out;
}

class BancProgram : public ::testing::Test {
 protected:
  testsupport::TempFolder folder{"banc_program"};

  std::string scenario_file(const std::string& name, const std::string& text) {
    const std::string path = folder.file(name);
    std::ofstream(path) << text;
    return path;
  }
};

// The naive example is the broken controller users are shown: it must fail exactly the
// covering, ATU and fault-message checks, each with its own message.
TEST_F(BancProgram, NaiveControllerFailsTheCoveringAtuAndFaultChecks) {
  const ProcessResult r = banc(joined({"--junit", folder.file("naif.xml")}, shipped_scenarios(SOURCE_DIR)), {NAIF_PATH});
  EXPECT_EQ(r.status, 1) << shown(r);
  EXPECT_EQ(r.out, read_file(std::string(SOURCE_DIR) + "/tests/banc/naif_report.txt")) << shown(r);
  const long passed = lines_starting(r.out, "ok      "), failed = lines_starting(r.out, "ECHEC   ");
  EXPECT_EQ(junit_counts(folder.file("naif.xml")),
            std::to_string(shipped_scenarios(SOURCE_DIR).size()) + " " + std::to_string(passed + failed) + " " +
                std::to_string(failed) + "\n");
}

struct reports {
  std::string human, tap, junit;
};

reports reports_of(const ProcessResult& r, const std::string& tap, const std::string& junit) {
  return {r.out, read_file(tap), read_file(junit)};
}

// automate passes every shipped scenario, its reports read by their consumers, and the
// same reports come again byte for byte, in parallel and on a loaded machine.
TEST_F(BancProgram, AutomatePassesEveryShippedScenarioTheSameOnEveryRun) {
  const auto run = [&](const std::string& tag, const std::vector<std::string>& options) {
    const std::string tap = folder.file(tag + ".tap"), junit = folder.file(tag + ".xml");
    const ProcessResult r = banc(joined(joined(options, {"--tap", tap, "--junit", junit}), shipped_scenarios(SOURCE_DIR)),
                                 {AUTOMATE_PATH});
    EXPECT_EQ(r.status, 0) << shown(r);
    return std::make_pair(r, reports_of(r, tap, junit));
  };
  const auto [first_run, first] = run("first", {});
  const long passed = lines_starting(first.human, "ok      ");
  EXPECT_EQ(last_line(first.human), std::to_string(passed) + " passed, 0 failed") << shown(first_run);
  EXPECT_GE(passed, static_cast<long>(3 * shipped_scenarios(SOURCE_DIR).size())) << shown(first_run);

  const ProcessResult prove = run_process({"/usr/bin/prove", "--exec", "cat", folder.file("first.tap")}, 120);
  EXPECT_EQ(prove.status, 0) << shown(prove);
  const ProcessResult xmllint = run_process({"/usr/bin/xmllint", "--noout", folder.file("first.xml")}, 120);
  EXPECT_EQ(xmllint.status, 0) << shown(xmllint);
  EXPECT_EQ(junit_counts(folder.file("first.xml")),
            std::to_string(shipped_scenarios(SOURCE_DIR).size()) + " " + std::to_string(passed) + " 0\n");

  const auto [second_run, second] = run("second", {});
  EXPECT_EQ(second.human, first.human);
  EXPECT_EQ(second.tap, first.tap);
  EXPECT_EQ(second.junit, first.junit);

  std::vector<std::unique_ptr<ChildProcess>> load;
  for (int i = 0; i < 2; ++i)
    load.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", "while :; do :; done"}));
  const auto [loaded_run, loaded] = run("loaded", {"-j", "2"});
  load.clear();  // ends the busy loops
  EXPECT_EQ(loaded.human, first.human);
  EXPECT_EQ(loaded.tap, first.tap);
  EXPECT_EQ(loaded.junit, first.junit);
}

struct broken_case {
  const char* mode;
  const char* says;  // in the line of the failing check
  const char* counts;
};

// Each way a controller can fail the line ends with a failing report, never a hang.
TEST_F(BancProgram, BrokenControllerGetsAFailingReportNeverAHang) {
  const broken_case cases[] = {
      {"sleeps", ": le controleur s'attache au bloc: jamais attache\n", "1 passed, 1 failed"},
      {"mute", ": le controleur repond a chaque cycle: pas de reponse au cycle commence a 0.000 s (cycle 1)\n", "2 passed, 1 failed"},
      // Dated by the first cycle left unanswered, however soon the end is noticed.
      {"aborts", ": le controleur reste en marche jusqu'a la fin: attendu en marche jusqu'a la fin, "
                 "termine avec le statut 134 a 0.500 s (cycle 101)\n", "2 passed, 1 failed"},
      {"dies_slowly", ": le controleur reste en marche jusqu'a la fin: attendu en marche jusqu'a la fin, "
                      "termine avec le statut 134 a 0.500 s (cycle 101)\n", "2 passed, 1 failed"},
      {"exits", ": le controleur reste en marche jusqu'a la fin: attendu en marche jusqu'a la fin, "
                "termine avec le statut 3 a 0.500 s (cycle 101)\n", "2 passed, 1 failed"},
      // Gone from the block before its process ends: the line reaches its limit first.
      {"leaves_slowly", ": le controleur reste en marche jusqu'a la fin: attendu en marche jusqu'a la fin, "
                        "termine avec le statut 3 a 0.500 s (cycle 101)\n", "2 passed, 1 failed"},
  };
  const std::string file = scenario_file("court.toml", "nom = \"court\"\nlimite = 3.0\n");
  for (const broken_case& c : cases) {
    SCOPED_TRACE(c.mode);
    const ProcessResult r = banc({"--limite-murale", "5", file}, {MISBEHAVING_PATH, c.mode}, kShortWatchdog);
    EXPECT_EQ(r.status, 1) << shown(r);
    EXPECT_NE(r.out.find("ECHEC   " + file + " (court)" + c.says), std::string::npos) << shown(r);
    EXPECT_EQ(last_line(r.out), c.counts) << shown(r);
  }
}

// A controller that never attaches ends the run as soon as that is known (it quit, or
// the time to attach ran out), not at the scenario's limit: the watchdog is shorter
// than that limit.
TEST_F(BancProgram, ControllerThatNeverAttachesEndsTheRunAtOnce) {
  const broken_case cases[] = {
      {"quits", ": le controleur s'attache au bloc: jamais attache, termine avec le statut 1 a 0.000 s (cycle 1)\n",
       "0 passed, 3 failed"},
      {"sleeps", ": le controleur s'attache au bloc: jamais attache\n", "1 passed, 2 failed"},
  };
  const std::string file =
      scenario_file("long.toml", "nom = \"long\"\nlimite = 600.0\n[[verif]]\ncompte = \"TRANSFERT\"\n");
  for (const broken_case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string junit = folder.file(std::string(c.mode) + ".xml");
    const ProcessResult r = banc({"--limite-murale", "120", "--junit", junit, file}, {MISBEHAVING_PATH, c.mode},
                                 kShortWatchdog);
    EXPECT_EQ(r.status, 1) << shown(r);
    EXPECT_NE(r.out.find("ECHEC   " + file + " (long)" + c.says), std::string::npos) << shown(r);
    EXPECT_NE(r.out.find("ECHEC   " + file + " (long): compte \"TRANSFERT\" >= 1: attendu \"TRANSFERT\" au moins 1 fois, "
                         "vu 0 fois, fin a 0.000 s\n"),
              std::string::npos)
        << shown(r);
    EXPECT_EQ(last_line(r.out), c.counts) << shown(r);
    EXPECT_NE(read_file(junit).find("fin: le controleur ne s&apos;est jamais attache (0 cycles, 0.000 s)"),
              std::string::npos)
        << read_file(junit);
    EXPECT_EQ(r.out.find("temps reel"), std::string::npos) << "no line ran, in real time or not\n" << shown(r);
  }
}

// A controller that never asks for lockstep is run in real time to the scenario's limit,
// and the report says so.
TEST_F(BancProgram, RealTimeControllerIsNamedInTheReport) {
  const std::string file = scenario_file("temps_reel.toml", "nom = \"temps reel\"\nlimite = 2.0\n");
  const std::string junit = folder.file("temps_reel.xml");
  const ProcessResult r =
      banc({"--limite-murale", "5", "--junit", junit, file}, {MISBEHAVING_PATH, "real_time"}, kShortWatchdog);
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out, "# " + file + ": le controleur n'a pas demande le pas a pas: temps reel\n" +
                       "ok      " + file + " (temps reel): le controleur s'attache au bloc\n" +
                       "ok      " + file + " (temps reel): le controleur reste en marche jusqu'a la fin\n" +
                       "2 passed, 0 failed\n")
      << shown(r);
  // Ended by the scenario's own limit, not by the wall clock.
  EXPECT_NE(read_file(junit).find("fin: limite de 2.000 s atteinte (400 cycles, 2.000 s)"), std::string::npos)
      << read_file(junit);
}

// A controller that opens a window of its own must learn that banc runs it, from
// BANC=1, and still find the rest of the environment it was started in.
TEST_F(BancProgram, ControllerSeesBancInItsEnvironmentBesideTheRest) {
  const std::string file = scenario_file("environnement.toml",
                                         "nom = \"environnement\"\nlimite = 0.5\n"
                                         "[[verif]]\nnom = \"BANC=1 et le reste\"\n"
                                         "message = \"^BANC=1 WB_GARDEE=oui$\"\n");
  const char* script = "echo \"BANC=$BANC WB_GARDEE=$WB_GARDEE\" >&2; exec \"$0\" real_time \"$@\"";
  const ProcessResult r = run_process({"/usr/bin/env", "BANC=0", "WB_GARDEE=oui", BANC_PATH, "--limite-murale", "5",
                                       file, "--", "/bin/sh", "-c", script, MISBEHAVING_PATH},
                                      kShortWatchdog);
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_NE(r.out.find("ok      " + file + " (environnement): BANC=1 et le reste\n"), std::string::npos) << shown(r);
}

struct refusal_case {
  const char* fault;
  std::vector<std::string> words;
  int status;
  std::string err_begins;
};

// A wrong command line, a malformed scenario or a controller that cannot start: refused
// with its own status and message, nothing run.
TEST_F(BancProgram, RefusalsHaveTheirOwnStatusAndMessage) {
  const std::string bad = scenario_file("mauvais.toml", "nom = \"mauvais\"\nlimite = 2.0\nvitesse = 3\n");
  const std::string good = "scenarios/une_boite.toml";
  const std::string logs = folder.file("journaux");
  fs::create_directory(logs);
  const refusal_case cases[] = {
      {"no --", {good, AUTOMATE_PATH}, 2, "banc: aucun controleur apres --\n"},
      {"unknown option", {"--vite", good, "--", AUTOMATE_PATH}, 2, "banc: option inconnue \"--vite\"\n"},
      {"no scenario", {"--", AUTOMATE_PATH}, 2, "banc: aucun scenario\n"},
      {"malformed scenario", {"--journaux", logs, good, bad, "--", AUTOMATE_PATH}, 3,
       bad + ":3: cle inconnue \"vitesse\"\n"},
      {"controller missing", {good, "--", "./pas_la"}, 4,
       "banc: le controleur \"./pas_la\" n'a pas pu etre lance: No such file or directory\n"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.fault);
    const ProcessResult r = run_banc(c.words);
    EXPECT_EQ(r.status, c.status) << shown(r);
    EXPECT_EQ(r.err.substr(0, c.err_begins.size()), c.err_begins) << shown(r);
    EXPECT_EQ(r.out, "") << shown(r);
  }
  EXPECT_TRUE(fs::is_empty(logs)) << "a scenario ran beside a malformed one";
}

// --vcd writes the chart of each failing scenario only, read by sigrok; --journaux
// writes every scenario's line log.
TEST_F(BancProgram, ChartsOfFailingScenariosAndLogsOfAll) {
  const std::string quiet = scenario_file("rien.toml", "nom = \"rien\"\nlimite = 1.0\n");
  const std::string charts = folder.file("vcd"), logs = folder.file("journaux");
  fs::create_directory(charts);
  fs::create_directory(logs);
  const ProcessResult r =
      banc({"--vcd", charts, "--journaux", logs, "scenarios/une_boite.toml", quiet}, {NAIF_PATH});
  EXPECT_EQ(r.status, 1) << shown(r);

  std::vector<std::string> written;
  for (const fs::directory_entry& e : fs::directory_iterator(charts)) written.push_back(e.path().filename());
  EXPECT_EQ(written, std::vector<std::string>{"une_boite.vcd"}) << shown(r);
  const sigrok_reading chart = read_with_sigrok(charts + "/une_boite.vcd");
  EXPECT_EQ(chart.status, 0) << chart.said;
  EXPECT_FALSE(chart.channels.empty()) << chart.said;
  EXPECT_GT(chart.states.size(), 2u) << chart.said;

  const std::string box_log = read_file(logs + "/une_boite.log");
  EXPECT_NE(box_log.find("TRANSFERT\n"), std::string::npos) << box_log;
  EXPECT_NE(box_log.find("PREPARATION COLLE\n"), std::string::npos) << box_log;
  EXPECT_NE(box_log.find(" DESTRUCTION\n"), std::string::npos) << box_log;
  EXPECT_TRUE(fs::exists(logs + "/rien.log")) << shown(r);
}

// The scenarios' processes and their controllers, below banc.
std::vector<pid_t> descendants_of(pid_t banc) {
  std::vector<pid_t> found;
  for (pid_t worker : testsupport::children_of(banc)) {
    found.push_back(worker);
    for (pid_t controller : testsupport::children_of(worker)) found.push_back(controller);
  }
  return found;
}

// Stopped by a signal (a CI job's time running out, Ctrl-C), banc takes its scenarios'
// processes and their controllers with it: none runs on until its wall-clock limit.
// This process adopts whatever banc leaves, to see it.
TEST_F(BancProgram, SignalledBancLeavesNoProcessBehind) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string file = scenario_file("long.toml", "nom = \"long\"\nlimite = 600.0\n");
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    testsupport::ChildProcess banc(
        {BANC_PATH, "-j", "2", "--limite-murale", "120", file, file, "--", MISBEHAVING_PATH, "mute"});
    ASSERT_TRUE(testsupport::eventually([&] { return descendants_of(banc.pid()).size() == 4; }, 30))
        << descendants_of(banc.pid()).size() << " scenario processes and controllers";
    const std::vector<pid_t> below = descendants_of(banc.pid());
    ASSERT_EQ(kill(banc.pid(), signal_number), 0);
    const ProcessResult r = banc.wait(30);
    EXPECT_EQ(r.status, 128 + signal_number) << shown(r);
    // Adopted here once banc is gone: collected as they end.
    auto gone = [](pid_t pid) {
      waitpid(pid, nullptr, WNOHANG);
      return kill(pid, 0) != 0 && errno == ESRCH;
    };
    EXPECT_TRUE(testsupport::eventually([&] { return std::all_of(below.begin(), below.end(), gone); }, 10))
        << std::count_if(below.begin(), below.end(), [&](pid_t pid) { return !gone(pid); }) << " left running";
    for (pid_t pid : below)
      if (!gone(pid)) kill(pid, SIGKILL);
  }
}

// The CI examples are read by a YAML parser as their CI would, and both grade through
// the script that the install test runs.
TEST(BancCiExamples, BothConfigurationsParseAndGradeThroughTheScript) {
  const std::string ci = std::string(SOURCE_DIR) + "/examples/ci/";
  const ProcessResult r = run_process(
      {"/usr/bin/python3", "-c",
       "import sys, yaml\n"
       "lab = yaml.safe_load(open(sys.argv[1]))\n"
       "hub = yaml.safe_load(open(sys.argv[2]))\n"
       "print(lab['noter']['artifacts']['reports']['junit'])\n"
       "print(any('ci/noter.sh' in step.get('run', '') for step in hub['jobs']['noter']['steps']))\n",
       ci + "gitlab-ci.yml", ci + "github-actions.yml"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out, "rapports/rapport.xml\nTrue\n") << shown(r);
  EXPECT_NE(read_file(ci + "gitlab-ci.yml").find("ci/noter.sh controleur.cpp scenarios rapports"), std::string::npos);
}

}  // namespace
