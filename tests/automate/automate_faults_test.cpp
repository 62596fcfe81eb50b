// The teacher's panel as a teacher uses it: `chaine --defauts automate` on the display,
// faults set and cleared by clicks on the window "defauts", the line's log read from
// stderr and the panel's captions read back as pixels.
#include <gtest/gtest.h>

#include "eventually.h"
#include "fault_panel_layout.h"
#include "printed_text.h"
#include "process.h"
#include "segments.h"
#include "shared_block.h"
#include "temp_folder.h"
#include "xscreen.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace layout = fault_panel_layout;
using testsupport::ChildProcess;
using testsupport::count_of;
using testsupport::Rgb;
using testsupport::XScreen;

struct point {
  int x, y;
};

// The line's own buttons, at their centres.
const point dc_button{755, 90};
const point piece_button{760, 485};

// Rows of the panel, in the order of the block: p2ok is the 8th sensor, vh the 12th,
// MT the 3rd actuator; the press is the 3rd slowed part.
constexpr int p2ok_row = 7;
constexpr int vh_row = 11;
constexpr int mt_row = 2;
constexpr int press_toggle = 2;

enum choice { normal, first_fault, second_fault };

point sensor_choice(int row, choice c) {
  return {layout::choice_x(c) + 10, layout::sensor_row_y(row) + layout::row_height / 2};
}
point actuator_choice(int row, choice c) {
  return {layout::choice_x(c) + 10, layout::actuator_row_y(row) + layout::row_height / 2};
}
point part_toggle(int toggle) {
  return {layout::part_toggle_x(toggle) + 10, layout::part_row_y(toggle) + layout::row_height / 2};
}
// A caption's corner, clear of its text.
point sensor_caption(int row) { return {layout::margin + 2, layout::sensor_row_y(row) + 3}; }
point actuator_caption(int row) { return {layout::margin + 2, layout::actuator_row_y(row) + 3}; }
point part_caption(int toggle) { return {layout::part_caption_x(toggle) + 2, layout::part_row_y(toggle) + 3}; }
const point clear_button{layout::width / 2, layout::clear_top + layout::clear_height / 2};

class FaultPanelRun : public ::testing::Test {
 protected:
  FaultPanelRun() : chaine({CHAINE_PATH, "--defauts", AUTOMATE_PATH}) {
    line = screen.find_window("atelier", 30);
    panel = screen.find_window("defauts", 30);
  }

  void SetUp() override {
    ASSERT_NE(line, 0u) << chaine.err_so_far();
    ASSERT_NE(panel, 0u) << "no panel\n" << chaine.err_so_far();
    ASSERT_TRUE(chaine.wait_for_err("automate: en attente de DC\n", 10)) << chaine.err_so_far();
    ASSERT_TRUE(block_view.attach_logged(chaine.err_so_far())) << chaine.err_so_far();
    block = block_view.as<ioshare::SharedBlock>();
  }

  void click_line(point p) { testsupport::click(screen, line, p.x, p.y); }
  void click_panel(point p) { testsupport::click(screen, panel, p.x, p.y); }

  // DC reads 1 only while it is held: long enough for several cycles to see it.
  void hold_dc() { testsupport::hold_button(screen, line, dc_button.x, dc_button.y, std::chrono::milliseconds(250)); }

  void expect_in_log(const std::string& text, double seconds) {
    ASSERT_TRUE(chaine.wait_for_err(text, seconds)) << "no \"" << text << "\" in\n" << chaine.err_so_far();
  }

  void expect_count_in_log(const std::string& text, int count, double seconds) {
    ASSERT_TRUE(chaine.wait_for_err_count(text, count, seconds)) << count << " x \"" << text << "\" expected in\n" << chaine.err_so_far();
  }

  // `cycles` more cycles answered by the controller.
  void let_cycles_pass(int cycles) {
    const int from = __atomic_load_n(&block->output_clock, __ATOMIC_ACQUIRE);
    ASSERT_TRUE(testsupport::eventually(
        [&] { return __atomic_load_n(&block->output_clock, __ATOMIC_ACQUIRE) >= from + cycles; }, 120))
        << chaine.err_so_far();
  }

  Rgb caption_colour(point p) { return screen.pixel(panel, p.x, p.y); }
  // The panel's own colour, where no widget lies.
  Rgb panel_colour() { return screen.pixel(panel, 1, 1); }

  // The caption shows red once the panel has drawn the fault.
  void expect_caption(point p, Rgb colour, const char* what) {
    EXPECT_TRUE(testsupport::eventually([&] { return caption_colour(p) == colour; }, 10))
        << what << ": " << caption_colour(p) << " instead of " << colour << "\n"
        << chaine.err_so_far();
  }

  XScreen screen;
  ChildProcess chaine;
  testsupport::Window line = 0;
  testsupport::Window panel = 0;
  testsupport::SegmentView block_view;
  const ioshare::SharedBlock* block = nullptr;
  const Rgb red = testsupport::rgb_of(FL_RED);
};

// The box's lines from the glue to its removal with its lid.
const char box_covered[] = "cap a ete decouple de poussoir_vv\nENCOLLAGE !\n";

// p2ok held at 0 hides the box from the controller: the main belt does not stop under
// the suction head and the box leaves uncovered, which automate names with the step that
// waits for p2ok; cleared, the next box is covered.
TEST_F(FaultPanelRun, StuckP2okLetsTheBoxPassUncoveredAndClearedTheNextIsCovered) {
  click_panel(sensor_choice(p2ok_row, first_fault));
  ASSERT_NO_FATAL_FAILURE(expect_in_log("DEFAUT capteur p2ok bloque a 0\n", 10));
  expect_caption(sensor_caption(p2ok_row), red, "p2ok stuck");
  hold_dc();
  click_line(piece_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log("automate: etape \"couvercle pret\" bloquee: p2ok attendu pendant 784 cycles "
                                        "du tapis en marche, la boite encollee est passee sans couvercle\n",
                                        120));
  ASSERT_NO_FATAL_FAILURE(expect_in_log(" DESTRUCTION\n", 120));
  EXPECT_EQ(count_of(chaine.err_so_far(), "ENCOLLAGE !"), 0) << chaine.err_so_far();
  EXPECT_EQ(count_of(chaine.err_so_far(), "PREPARATION COLLE\n"), 1) << chaine.err_so_far();

  click_panel(sensor_choice(p2ok_row, normal));
  ASSERT_NO_FATAL_FAILURE(expect_in_log("DEFAUT efface: capteur p2ok bloque a 0\n", 10));
  expect_caption(sensor_caption(p2ok_row), panel_colour(), "p2ok cleared");
  click_line(piece_button);
  ASSERT_NO_FATAL_FAILURE(expect_count_in_log(" DESTRUCTION\n", 2, 120));
  const std::string log = chaine.err_so_far();
  const std::string second_box = log.substr(log.find("DEFAUT efface"));
  EXPECT_NE(second_box.find(std::string(box_covered) + " DESTRUCTION\n"), std::string::npos) << log;
  EXPECT_EQ(count_of(log, "DEFAUT"), 2) << log;
}

// MT dead: the box fed onto the main belt stays where the feed belt left it, however
// long the controller commands the belt, and automate's watchdog names the entry step
// that waits for it to leave; brought back, the belt carries it on.
TEST_F(FaultPanelRun, DeadMainBeltKeepsTheBoxFromTheGlueStationUntilCleared) {
  click_panel(actuator_choice(mt_row, first_fault));
  ASSERT_NO_FATAL_FAILURE(expect_in_log("DEFAUT actionneur MT mort\n", 10));
  expect_caption(actuator_caption(mt_row), red, "MT dead");
  hold_dc();
  click_line(piece_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log("TRANSFERT\n", 60));
  // The watchdog's two strikes of the 10-second timer: 10 to 20 s.
  ASSERT_NO_FATAL_FAILURE(expect_in_log("automate: etape \"entree boite\" bloquee: pp=0 attendu depuis plus de 10 s\n", 40));
  EXPECT_EQ(count_of(chaine.err_so_far(), "PREPARATION COLLE"), 0) << chaine.err_so_far();

  click_panel(actuator_choice(mt_row, normal));
  ASSERT_NO_FATAL_FAILURE(expect_in_log("DEFAUT efface: actionneur MT mort\n", 10));
  expect_caption(actuator_caption(mt_row), panel_colour(), "MT cleared");
  ASSERT_NO_FATAL_FAILURE(expect_in_log("PREPARATION COLLE\n", 60));
  ASSERT_NO_FATAL_FAILURE(expect_in_log(" DESTRUCTION\n", 120));
}

TEST_F(FaultPanelRun, ClearAllEndsBothFaultsInOneLineAndEveryCaptionGoesBack) {
  click_panel(sensor_choice(vh_row, second_fault));
  click_panel(part_toggle(press_toggle));
  ASSERT_NO_FATAL_FAILURE(expect_in_log("DEFAUT verin presse lent\n", 10));
  expect_caption(sensor_caption(vh_row), red, "vh stuck");
  expect_caption(part_caption(press_toggle), red, "press slow");

  click_panel(clear_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log("DEFAUT efface: ", 10));
  const Rgb background = panel_colour();
  for (int row = 0; row < layout::sensor_rows; ++row) expect_caption(sensor_caption(row), background, "sensor");
  for (int row = 0; row < layout::actuator_rows; ++row) expect_caption(actuator_caption(row), background, "actuator");
  for (int t = 0; t < layout::part_toggles; ++t) expect_caption(part_caption(t), background, "part");
  // A fault set again after the clearing shows that the controls were put back too.
  click_panel(part_toggle(press_toggle));
  ASSERT_NO_FATAL_FAILURE(expect_count_in_log("DEFAUT verin presse lent\n", 2, 10));
  const std::string log = chaine.err_so_far();
  EXPECT_EQ(log.substr(log.find("DEFAUT")),
            "DEFAUT capteur vh bloque a 1\n"
            "DEFAUT verin presse lent\n"
            "DEFAUT efface: capteur vh bloque a 1, verin presse lent\n"
            "DEFAUT verin presse lent\n");
}

// The window manager's close once hid the panel, and its faults with it.
TEST_F(FaultPanelRun, CloseLeavesThePanelUpBesideTheLineAndTheLineRunning) {
  EXPECT_GE(screen.origin(panel).first, screen.origin(line).first + 940) << "not on the line's right\n"
                                                                       << chaine.err_so_far();
  screen.request_close(panel);
  ASSERT_NO_FATAL_FAILURE(let_cycles_pass(50));
  EXPECT_TRUE(screen.is_viewable(panel)) << chaine.err_so_far();
  EXPECT_TRUE(chaine.running()) << chaine.err_so_far();
  click_panel(actuator_choice(mt_row, second_fault));
  ASSERT_NO_FATAL_FAILURE(expect_in_log("DEFAUT actionneur MT force\n", 10));
  expect_caption(actuator_caption(mt_row), red, "MT stuck on");
}

TEST(FaultPanelOption, WithoutItNoPanelOpens) {
  ChildProcess chaine({CHAINE_PATH, AUTOMATE_PATH});
  XScreen screen;
  ASSERT_NE(screen.find_window("atelier", 30), 0u) << chaine.err_so_far();
  ASSERT_TRUE(chaine.wait_for_err("automate: en attente de DC\n", 10)) << chaine.err_so_far();
  EXPECT_EQ(screen.find_window("defauts", 3), 0u) << chaine.err_so_far();
}

// After the controller's name the option is the controller's, and chaine opens no panel.
TEST(FaultPanelOption, AfterTheControllerItIsTheControllers) {
  testsupport::TempFolder folder("faults_option");
  const std::string record = folder.file("record");
  ChildProcess chaine({"/usr/bin/env", "ARGV_RECORD=" + record, CHAINE_PATH, ARGV_RECORDER_PATH, "--defauts"});
  XScreen screen;
  ASSERT_NE(screen.find_window("atelier", 30), 0u) << chaine.err_so_far();
  std::vector<std::string> argv;
  ASSERT_TRUE(testsupport::eventually(
      [&] {
        std::ifstream in(record, std::ios::binary);
        std::string line;
        for (int i = 0; i < 4; ++i) std::getline(in, line);
        argv.clear();
        while (std::getline(in, line, '\0')) argv.push_back(line);
        return argv.size() == 4;
      },
      30))
      << ::testing::PrintToString(argv) << "\n"
      << chaine.err_so_far();
  EXPECT_EQ(argv[0], ARGV_RECORDER_PATH);
  EXPECT_EQ(argv[1], "--defauts");
  EXPECT_EQ(argv[2], "-automemlink");
  EXPECT_EQ(screen.find_window("defauts", 3), 0u) << chaine.err_so_far();
}

}  // namespace
