// `chaine automate` as an operator runs it: the line's window on the display, the
// operator buttons pressed and released with the pointer, the log read from stderr and
// the controller's outputs read from the shared block.
#include <gtest/gtest.h>

#include "eventually.h"
#include "printed_text.h"
#include "process.h"
#include "segments.h"
#include "shared_block.h"
#include "xscreen.h"

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::count_of;
using testsupport::XScreen;

struct button {
  int x, y, w, h;
};
const button dc_button{720, 80, 70, 20};
const button atu_button{720, 140, 70, 20};
const button init_button{720, 50, 70, 20};
const button pv_button{720, 260, 70, 20};
const button piece_button{720, 470, 80, 30};
const button interv_button{720, 510, 80, 30};
const button quit_button{820, 510, 80, 30};

// The lines of a log, in order.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class AutomateRun : public ::testing::Test {
 protected:
  AutomateRun() : chaine({CHAINE_PATH, AUTOMATE_PATH}) {
    window = screen.find_window("atelier", 30);
  }

  void SetUp() override {
    ASSERT_NE(window, 0u) << chaine.err_so_far();
    ASSERT_TRUE(chaine.wait_for_err("automate: en attente de DC\n", 10)) << chaine.err_so_far();
    ASSERT_TRUE(block_view.attach_logged(chaine.err_so_far())) << chaine.err_so_far();
    block = block_view.as<ioshare::SharedBlock>();
  }

  void click(const button& b) { testsupport::click(screen, window, b.x + b.w / 2, b.y + b.h / 2); }

  // A push button reads 1 only while it is held: long enough for several cycles to see it.
  void hold(const button& b) {
    testsupport::hold_button(screen, window, b.x + b.w / 2, b.y + b.h / 2, std::chrono::milliseconds(250));
  }

  void expect_in_log(const std::string& text, double seconds) {
    ASSERT_TRUE(chaine.wait_for_err(text, seconds)) << "no \"" << text << "\" in\n" << chaine.err_so_far();
  }

  void expect_count_in_log(const std::string& line, int count, double seconds) {
    ASSERT_TRUE(chaine.wait_for_err_count(line, count, seconds)) << count << " x \"" << line << "\" expected in\n" << chaine.err_so_far();
  }

  // Each box is fed once the previous one has gone over to the main belt; it waits on the
  // feed belt until the line lets it in.
  void feed_boxes_and_wait_until_removed(int boxes, int removed_before = 0, int transferred_before = 0) {
    for (int i = 0; i < boxes; ++i) {
      click(piece_button);
      ASSERT_NO_FATAL_FAILURE(expect_count_in_log("TRANSFERT\n", transferred_before + i + 1, 60));
    }
    ASSERT_NO_FATAL_FAILURE(expect_count_in_log(" DESTRUCTION\n", removed_before + boxes, 120));
  }

  // The log once the line was quit, without the block's identifier.
  std::string log_after_quit() {
    click(quit_button);
    testsupport::ProcessResult r = chaine.wait(30);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(chaine.wait_for_err("automate: terminaison recue\n", 10)) << chaine.err_so_far();
    return std::regex_replace(chaine.err_so_far(), std::regex("ident_mem=[0-9]+\n"), "");
  }

  int output(int k) const { return __atomic_load_n(&block->output_values[k], __ATOMIC_ACQUIRE); }

  bool all_outputs_zero() const {
    for (int k = 0; k < 14; ++k)
      if (output(k) != 0) return false;
    return true;
  }

  // The controller's answer to a cycle published after this call.
  void wait_for_an_answer() {
    int clock = __atomic_load_n(&block->output_clock, __ATOMIC_ACQUIRE);
    ASSERT_TRUE(testsupport::eventually(
        [&] { return __atomic_load_n(&block->output_clock, __ATOMIC_ACQUIRE) > clock + 1; }, 5));
  }

  XScreen screen;
  ChildProcess chaine;
  testsupport::Window window = 0;
  testsupport::SegmentView block_view;
  const ioshare::SharedBlock* block = nullptr;
};

const char start_lines[] =
    "automate: en attente de DC\n"
    "automate: initialisation\n"
    "automate: initialisation terminee\n"
    "automate: cycle en marche\n";

// The log of one box, from its feed to its removal, while the next box waits.
const char one_box_lines[] =
    "TRANSFERT\n"
    "PREPARATION COLLE\n"
    "cap a ete decouple de poussoir_vt\n"
    "cap a ete couple a poussoir_vv\n";

TEST_F(AutomateRun, NothingMovesBeforeDcThenFiveBoxesAreGluedCoveredAndRemovedInOrder) {
  click(piece_button);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  wait_for_an_answer();
  EXPECT_TRUE(all_outputs_zero());
  EXPECT_EQ(count_of(chaine.err_so_far(), "TRANSFERT"), 0);

  hold(dc_button);
  ASSERT_NO_FATAL_FAILURE(expect_count_in_log("TRANSFERT\n", 1, 30));
  ASSERT_NO_FATAL_FAILURE(feed_boxes_and_wait_until_removed(4, 0, 1));
  ASSERT_NO_FATAL_FAILURE(expect_count_in_log(" DESTRUCTION\n", 5, 60));
  const std::string log = log_after_quit();

  std::string glued_and_removed;
  int lids_released = 0;
  const std::vector<std::string> lines = lines_of(log);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "ENCOLLAGE !" || lines[i] == " DESTRUCTION") glued_and_removed += lines[i] + "|";
    if (lines[i] != "cap a ete decouple de poussoir_vv") continue;
    ++lids_released;
    ASSERT_LT(i + 1, lines.size());
    EXPECT_EQ(lines[i + 1], "ENCOLLAGE !") << "lid " << lids_released << " not glued:\n" << log;
  }
  EXPECT_EQ(lids_released, 5);
  std::string expected_order;
  for (int i = 0; i < 5; ++i) expected_order += "ENCOLLAGE !| DESTRUCTION|";
  EXPECT_EQ(glued_and_removed, expected_order) << log;
  EXPECT_EQ(count_of(log, "TRANSFERT\n"), 5);
  EXPECT_EQ(count_of(log, "PREPARATION COLLE\n"), 5);
  EXPECT_EQ(log.rfind(start_lines, 0), 0u) << log;
  EXPECT_NE(log.find(std::string(start_lines) + one_box_lines), std::string::npos) << log;
  EXPECT_EQ(count_of(log, "automate: "), 5) << "no fault, no stuck step, no missing lid:\n" << log;
}

TEST_F(AutomateRun, EmergencyStopZeroesEveryOutputUntilInitThenDcFinishesTheBox) {
  hold(dc_button);
  click(piece_button);
  // The box has its glue and runs to the suction head, where its lid waits on the
  // transfer head.
  ASSERT_NO_FATAL_FAILURE(expect_in_log("PREPARATION COLLE\n", 60));
  hold(atu_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log("automate: ARRET D'URGENCE: sorties a 0 jusqu'a INIT\n", 10));
  wait_for_an_answer();
  EXPECT_TRUE(all_outputs_zero());
  hold(dc_button);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  wait_for_an_answer();
  EXPECT_TRUE(all_outputs_zero()) << "DC does not restart a stopped line";
  EXPECT_EQ(chaine.err_so_far().find("automate: cycle en marche\n", chaine.err_so_far().find("URGENCE")),
            std::string::npos);

  hold(init_button);
  ASSERT_NO_FATAL_FAILURE(expect_count_in_log("automate: initialisation terminee\n", 2, 10));
  ASSERT_NO_FATAL_FAILURE(expect_count_in_log("automate: en attente de DC\n", 2, 10));
  wait_for_an_answer();
  EXPECT_TRUE(all_outputs_zero()) << "after homing the line waits for DC";
  hold(dc_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log(" DESTRUCTION\n", 60));
  const std::string log = log_after_quit();
  const std::string after_stop = log.substr(log.find("URGENCE"));
  EXPECT_NE(after_stop.find("automate: initialisation\n"
                            "automate: initialisation terminee\n"
                            "automate: en attente de DC\n"
                            "automate: cycle en marche\n"
                            "cap a ete decouple de poussoir_vt\n"
                            "cap a ete couple a poussoir_vv\n"
                            "cap a ete decouple de poussoir_vv\n"
                            "ENCOLLAGE !\n"
                            " DESTRUCTION\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("DEFAUT"), std::string::npos) << log;
}

TEST_F(AutomateRun, SuctionFailureWhileALidIsCarriedStopsTheLineUntilClearedInitAndDc) {
  hold(dc_button);
  click(piece_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log("cap a ete couple a poussoir_vv\n", 60));
  click(pv_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log("automate: faire: cliquer interv. pour vider la ligne, puis INIT et DC\n", 10));
  EXPECT_TRUE(std::regex_search(
      chaine.err_so_far(),
      std::regex("automate: DEFAUT panne ventouse a l'etape \"(levee couvercle|retour transfert sous le "
                 "couvercle|descente couvercle)\": couvercle colle en l'air sur la boite sous la ventouse, ligne "
                 "arretee\n")))
      << chaine.err_so_far();
  wait_for_an_answer();
  EXPECT_TRUE(all_outputs_zero());
  hold(dc_button);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  wait_for_an_answer();
  EXPECT_TRUE(all_outputs_zero()) << "only INIT leaves a fault";

  click(pv_button);
  hold(interv_button);
  hold(init_button);
  ASSERT_NO_FATAL_FAILURE(expect_count_in_log("automate: initialisation terminee\n", 2, 10));
  hold(dc_button);
  ASSERT_NO_FATAL_FAILURE(expect_count_in_log("automate: cycle en marche\n", 2, 10));
  ASSERT_NO_FATAL_FAILURE(feed_boxes_and_wait_until_removed(1, 0, 1));
  const std::string log = log_after_quit();
  const std::string resumed = "automate: cycle en marche\n";
  EXPECT_EQ(log.substr(log.rfind(resumed) + resumed.size()),
            std::string(one_box_lines) + "cap a ete decouple de poussoir_vv\nENCOLLAGE !\n DESTRUCTION\n"
                                         "automate: terminaison recue\n");
}

// A box taken off the main belt by "interv." on its way to the glue station: the line
// names it instead of waiting for it in silence.
TEST_F(AutomateRun, BoxTakenOffBeforeTheGlueStationIsNamedLost) {
  hold(dc_button);
  click(piece_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log("TRANSFERT\n", 30));
  hold(interv_button);
  ASSERT_NO_FATAL_FAILURE(expect_in_log(
      "automate: boite perdue a l'etape \"boite vers encollage\": p1ok attendu pendant 440 cycles du tapis en "
      "marche, la suivante peut entrer\n",
      60));
  const std::string log = log_after_quit();
  EXPECT_EQ(count_of(log, "PREPARATION COLLE"), 0) << log;
  EXPECT_EQ(count_of(log, "boite perdue"), 1) << log;
}

// The controller answers every cycle before the line moves on: with the clicks given
// at the same events of the line, two runs write the same log, line for line, also
// when the second shares the processor with a busy loop.
TEST(AutomateRuns, SameClicksGiveTheSameLogUnderLoad) {
  class two_boxes : public AutomateRun {
   public:
    void TestBody() override {}
    std::string run() {
      SetUp();
      if (HasFatalFailure()) return "";
      hold(dc_button);
      feed_boxes_and_wait_until_removed(2);
      return log_after_quit();
    }
  };
  std::string logs[2];
  for (int i = 0; i < 2; ++i) {
    std::atomic<bool> loaded{i == 1};
    std::thread busy([&] {
      while (loaded) {
      }
    });
    logs[i] = two_boxes().run();
    loaded = false;
    busy.join();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(count_of(logs[0], "ENCOLLAGE !\n"), 2) << logs[0];
}

}  // namespace
