// chaine as a user runs it with the scripted controller: a real window on the display,
// clicks on the buttons, and the shared segment gone once both programs have ended.
#include <gtest/gtest.h>

#include "chaine_run.h"
#include "eventually.h"
#include "pixels.h"
#include "scene_points.h"

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using chaine_tests::ChaineRun;
using chaine_tests::controller_ended;
using chaine_tests::segment_of;
using testsupport::ProcessResult;
using testsupport::rgb_of;

TEST_F(ChaineRun, OneBoxIsGluedCoveredAndRemovedThenQuitEndsBothPrograms) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  click_piece();
  ASSERT_TRUE(chaine.wait_for_err(" DESTRUCTION\n", 120)) << chaine.err_so_far();
  click_quit();
  expect_clean_end();
  const std::string err = chaine.err_so_far();
  const std::string ident = std::to_string(segment_of(err));
  EXPECT_EQ(err, "ident_mem=" + ident +
                     "\n"
                     "cap a ete decouple de poussoir_vt\n"
                     "cap a ete couple a poussoir_vv\n"
                     "TRANSFERT\n"
                     "PREPARATION COLLE\n"
                     "cap a ete decouple de poussoir_vv\n"
                     "ENCOLLAGE !\n"
                     " DESTRUCTION\n" +
                     controller_ended);
}

TEST_F(ChaineRun, RunningLineShowsItsStillPartsOnScreen) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  auto all_shown = [&] {
    for (const ScenePoint& p : still_scene)
      if (screen.pixel(window, p.x, p.y) != rgb_of(p.colour)) return false;
    return true;
  };
  testsupport::eventually(all_shown, 10, std::chrono::milliseconds(50));
  for (const ScenePoint& p : still_scene)
    EXPECT_EQ(screen.pixel(window, p.x, p.y), rgb_of(p.colour)) << p.what;
  click_quit();
  expect_clean_end();
}

TEST_F(ChaineRun, ClosingTheWindowEndsLikeQuit) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  screen.request_close(window);
  expect_clean_end();
}

// An interrupt sent to chaine alone (kill -INT; Ctrl-C reaches its controller too).
TEST_F(ChaineRun, InterruptedLineStillTellsItsControllerAndLeavesNoSegment) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  ASSERT_TRUE(chaine.wait_for_err("ident_mem=", 10)) << chaine.err_so_far();
  kill(chaine.pid(), SIGINT);
  expect_clean_end(128 + SIGINT);
}

// A signal the caller chose to ignore stays ignored: `nohup chaine ...` outlives its
// terminal, and a script's background job outlives an interrupt of the script.
struct IgnoredSignal {
  const char* name;
  int signal_number;
  std::vector<std::string> command;
};

const IgnoredSignal ignored_signals[] = {
    {"HangUpUnderNohup", SIGHUP, {"/usr/bin/nohup", CHAINE_PATH, LINE_CONTROLLER_PATH}},
    {"InterruptInAScript", SIGINT, {"/bin/sh", "-c", std::string("trap '' INT; exec ") + CHAINE_PATH + " " + LINE_CONTROLLER_PATH}},
};

void PrintTo(const IgnoredSignal& signal, std::ostream* out) { *out << signal.name; }

class IgnoredSignalRun : public ChaineRun, public ::testing::WithParamInterface<IgnoredSignal> {
 protected:
  IgnoredSignalRun() : ChaineRun(GetParam().command) {}
};

TEST_P(IgnoredSignalRun, LineRunsOnAfterASignalItsCallerIgnores) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  ASSERT_TRUE(chaine.wait_for_err("ident_mem=", 10)) << chaine.err_so_far();
  kill(chaine.pid(), GetParam().signal_number);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(chaine.running()) << chaine.err_so_far();
  EXPECT_EQ(chaine.err_so_far().find(controller_ended), std::string::npos);
  screen.request_close(window);
  expect_clean_end();
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignalRun, ::testing::ValuesIn(ignored_signals),
                         [](const auto& info) { return std::string(info.param.name); });

// The controller shares chaine's stderr: a log line written in pieces could be cut by
// the controller's own output, so every line must leave in a single write.
class TracedRun : protected chaine_tests::OwnFolder, public ChaineRun {
 protected:
  TracedRun()
      : ChaineRun({"/usr/bin/strace", "-o", folder.file("trace"), "-s", "200", "-e", "trace=write", "-e", "signal=none",
                   // The leak checker cannot stop a traced process's threads.
                   "-E", "ASAN_OPTIONS=detect_leaks=0", CHAINE_PATH, LINE_CONTROLLER_PATH}) {}

  std::string trace_path() const { return folder.file("trace"); }
};

TEST_F(TracedRun, EachLogLineLeavesInOneWrite) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  ASSERT_TRUE(chaine.wait_for_err("cap a ete couple a poussoir_vv\n", 60)) << chaine.err_so_far();
  screen.request_close(window);
  expect_clean_end();
  const std::string trace = testsupport::read_file(trace_path());
  for (const char* line : {"cap a ete decouple de poussoir_vt", "cap a ete couple a poussoir_vv"}) {
    const std::string text = std::string(line) + "\\n";
    const std::string call = "write(2, \"" + text + "\", " + std::to_string(std::string(line).size() + 1) + ")";
    EXPECT_NE(trace.find(call), std::string::npos) << call << "\n" << trace;
  }
}

}  // namespace
