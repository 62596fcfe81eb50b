// chaine as a user runs it: a real window on the display, a controller process
// started through the shell, clicks on the buttons, and the shared segment gone
// once both programs have ended.
#include <gtest/gtest.h>

#include "eventually.h"
#include "pixels.h"
#include "process.h"
#include "scene_points.h"
#include "xscreen.h"

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
using testsupport::rgb_of;
using testsupport::XScreen;

const char controller_ended[] = "controleur: terminaison recue\n";

// The segment identifier, as the controller's client reports it when attaching.
int segment_of(const std::string& err) {
  std::smatch m;
  if (!std::regex_search(err, m, std::regex("ident_mem=([0-9]+)\n"))) return -1;
  return std::stoi(m[1]);
}

bool segment_listed(int ident) {
  ProcessResult r = testsupport::run_process({"/usr/bin/ipcs", "-m"}, 10);
  return std::regex_search(r.out, std::regex("\\s" + std::to_string(ident) + "\\s"));
}

bool segment_gone_within(int ident, double seconds) {
  return testsupport::eventually([&] { return !segment_listed(ident); }, seconds, std::chrono::milliseconds(50));
}

// The simulator started with the scripted controller of these tests.
class ChaineRun : public ::testing::Test {
 protected:
  ChaineRun() : chaine({CHAINE_PATH, LINE_CONTROLLER_PATH}) {
    window = screen.find_window("atelier", 30);
  }

  void click_button(int x, int y, int w, int h) { testsupport::click(screen, window, x + w / 2, y + h / 2); }
  void click_piece() { click_button(720, 470, 80, 30); }
  void click_quit() { click_button(820, 510, 80, 30); }

  // Ends with `status`, the controller told, the segment gone with the controller.
  void expect_clean_end(int status = 0) {
    ProcessResult r = chaine.wait(30);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, status);
    ASSERT_TRUE(chaine.wait_for_err(controller_ended, 10)) << chaine.err_so_far();
    int ident = segment_of(chaine.err_so_far());
    ASSERT_GE(ident, 0);
    EXPECT_TRUE(segment_gone_within(ident, 10)) << "segment " << ident << " left behind";
  }

  XScreen screen;
  ChildProcess chaine;
  testsupport::Window window = 0;
};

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

// Ctrl-C in the terminal reaches only chaine: the shell started its controller in the
// background, where interrupts are ignored.
TEST_F(ChaineRun, InterruptedLineStillTellsItsControllerAndLeavesNoSegment) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  ASSERT_TRUE(chaine.wait_for_err("ident_mem=", 10)) << chaine.err_so_far();
  kill(chaine.pid(), SIGINT);
  expect_clean_end(128 + SIGINT);
}

}  // namespace
