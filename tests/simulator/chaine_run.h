// chaine as a user runs it: a real window on the display, buttons clicked, and the
// shared segment gone once both programs have ended.
#pragma once

#include <gtest/gtest.h>

#include "printed_text.h"
#include "process.h"
#include "segments.h"
#include "temp_folder.h"
#include "xscreen.h"

#include <string>
#include <vector>

namespace chaine_tests {

// What the scripted controller writes once told that the line ended.
inline const char controller_ended[] = "controleur: terminaison recue\n";

// The segment identifier, as the controller's client reports it when attaching.
inline int segment_of(const std::string& err) { return testsupport::number_after(err, "ident_mem="); }

// A fixture's own folder, made before the run that writes into it: a fixture derives
// from it ahead of ChaineRun.
struct OwnFolder {
  testsupport::TempFolder folder{"chaine_run"};
};

// The simulator started with `command`, by default with the scripted controller.
class ChaineRun : public ::testing::Test {
 protected:
  explicit ChaineRun(const std::vector<std::string>& command = {CHAINE_PATH, LINE_CONTROLLER_PATH})
      : chaine(command) {
    window = screen.find_window("atelier", 30);
  }

  void click_button(int x, int y, int w, int h) { testsupport::click(screen, window, x + w / 2, y + h / 2); }
  void click_piece() { click_button(720, 470, 80, 30); }
  void click_quit() { click_button(820, 510, 80, 30); }

  // Ends with `status`, the controller told, the segment gone with the controller.
  void expect_clean_end(int status = 0) {
    testsupport::ProcessResult r = chaine.wait(30);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, status) << r.err;
    ASSERT_TRUE(chaine.wait_for_err(controller_ended, 10)) << chaine.err_so_far();
    int ident = segment_of(chaine.err_so_far());
    ASSERT_GE(ident, 0);
    EXPECT_TRUE(testsupport::segment_gone_within(ident, 10)) << "segment " << ident << " left behind";
  }

  testsupport::XScreen screen;
  testsupport::ChildProcess chaine;
  testsupport::Window window = 0;
};

}  // namespace chaine_tests
