// chaine kept waiting by a controller that holds the lock and never lets it go: the
// line says once who holds it, and its window still ends the run.
#include <gtest/gtest.h>

#include "eventually.h"
#include "printed_text.h"
#include "process.h"
#include "xscreen.h"

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using testsupport::ChildProcess;
using testsupport::count_of;
using testsupport::number_after;

struct HolderCase {
  const char* label;
  bool holder_stopped;  // by the test, once it holds the lock
  const char* state;    // as the line names it
  bool close_window;    // rather than clicking "quit"
};

TEST(LineLockWait, LineNamesTheHolderOnceAndStillEndsOnQuitOrClose) {
  const HolderCase cases[] = {
      {"sleeping holder, quit clicked", false, "actif", false},
      {"stopped holder, window closed", true, "arrete", true},
  };
  for (const HolderCase& c : cases) {
    testsupport::XScreen screen;
    ChildProcess chaine({CHAINE_PATH, IOSHARE_PEER, "hold-lock-until-end"});
    const testsupport::Window window = screen.find_window("atelier", 30);
    ASSERT_NE(window, 0u) << c.label << "\n" << chaine.err_so_far();
    ASSERT_TRUE(testsupport::eventually([&] { return chaine.out_so_far().find("held pid=") != std::string::npos; }, 10))
        << c.label << "\n" << chaine.err_so_far();
    const int holder = number_after(chaine.out_so_far(), "held pid=");
    if (c.holder_stopped) kill(holder, SIGSTOP);
    const std::string told = "IOshare: verrou tenu par le processus " + std::to_string(holder) + " (" + c.state +
                             "), la ligne attend\n";
    EXPECT_TRUE(chaine.wait_for_err(told, 20)) << c.label << "\n" << chaine.err_so_far();

    if (c.close_window)
      screen.request_close(window);
    else
      testsupport::click(screen, window, 820 + 40, 510 + 15);
    testsupport::ProcessResult ended = chaine.wait(20);
    if (c.holder_stopped) kill(holder, SIGCONT);
    const bool end_seen =
        testsupport::eventually([&] { return chaine.out_so_far().find("end=-1\n") != std::string::npos; }, 10);

    EXPECT_FALSE(ended.timed_out) << c.label << "\n" << chaine.err_so_far();
    EXPECT_EQ(ended.status, 0) << c.label << "\n" << chaine.err_so_far();
    EXPECT_EQ(count_of(chaine.err_so_far(), "verrou"), 1) << c.label << "\n" << chaine.err_so_far();
    EXPECT_EQ(chaine.err_so_far(), "ident_mem=" + std::to_string(number_after(chaine.err_so_far(), "ident_mem=")) +
                                       "\n" + told)
        << c.label;
    EXPECT_TRUE(end_seen) << c.label << ": the controller's output\n" << chaine.out_so_far();
  }
}

// A click other than "quit" given while the line waits is acted on once the lock is
// free again: "piece" puts a box on the feed belt.
TEST(LineLockWait, ClickDuringTheWaitIsKeptForTheNextCycles) {
  testsupport::XScreen screen;
  ChildProcess chaine({CHAINE_PATH, IOSHARE_PEER, "hold-lock-until-signal"});
  const testsupport::Window window = screen.find_window("atelier", 30);
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  ASSERT_TRUE(testsupport::eventually([&] { return chaine.out_so_far().find("held pid=") != std::string::npos; }, 10))
      << chaine.err_so_far();
  const int holder = number_after(chaine.out_so_far(), "held pid=");
  ASSERT_TRUE(chaine.wait_for_err("la ligne attend\n", 20)) << chaine.err_so_far();
  const int box_x = 75, box_y = 470;  // the lower half of a box just fed
  const testsupport::Rgb yellow = testsupport::rgb_of(FL_YELLOW);
  EXPECT_NE(screen.pixel(window, box_x, box_y), yellow) << "no box before the click";

  testsupport::click(screen, window, 720 + 40, 470 + 15);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // taken from the queue meanwhile
  kill(holder, SIGUSR1);
  testsupport::Rgb seen;
  const bool box_shown = testsupport::eventually(
      [&] { return (seen = screen.pixel(window, box_x, box_y)) == yellow; }, 10, std::chrono::milliseconds(50));
  testsupport::click(screen, window, 820 + 40, 510 + 15);
  testsupport::ProcessResult ended = chaine.wait(20);

  EXPECT_TRUE(box_shown) << "the click on \"piece\" was lost: " << seen;
  EXPECT_EQ(ended.status, 0) << chaine.err_so_far();
  EXPECT_TRUE(testsupport::eventually([&] { return chaine.out_so_far().find("end seen\n") != std::string::npos; }, 10))
      << chaine.out_so_far();
}

}  // namespace
