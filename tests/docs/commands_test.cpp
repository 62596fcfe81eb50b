// The README's commands run as a user types them from the project's folder, with the
// test as the operator at the line's window: the two commands and the five-minute start.
#include <gtest/gtest.h>

#include "doc_pages.h"
#include "doc_runs.h"
#include "eventually.h"
#include "process.h"
#include "xscreen.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <vector>

namespace {

using testsupport::ProcessResult;
using testsupport::XScreen;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the log table, in the page's order (the cells in backquotes).
std::vector<std::string> documented_log_lines() {
  std::vector<std::string> lines;
  bool in_log = false;
  std::istringstream page(docs::page_text("docs/running-the-line.md"));
  for (std::string line; std::getline(page, line);) {
    if (line.rfind("## ", 0) == 0) in_log = line == "## The log";
    if (in_log && line.rfind("| `", 0) == 0) lines.push_back(line.substr(3, line.find("` |") - 3));
  }
  return lines;
}

// The operator's part of a run of automate: "DC", one box, and "quit" once it has left.
void run_one_box_and_quit(XScreen& screen, docs::BlockRun& run, pid_t& chaine, int run_number) {
  testsupport::Window line = docs::line_window(screen, run, chaine, 300);
  ASSERT_NE(line, 0u) << run.err_so_far();
  ASSERT_TRUE(docs::wait_for_count(run, "automate: en attente de DC\n", run_number, 30)) << run.err_so_far();
  ASSERT_NO_FATAL_FAILURE(docs::hold(screen, line, docs::kDc));
  docs::click(screen, line, docs::kPiece);
  ASSERT_TRUE(docs::wait_for_count(run, " DESTRUCTION\n", run_number, 120)) << run.err_so_far();
  docs::click(screen, line, docs::kQuit);
  ASSERT_TRUE(docs::wait_for_count(run, "automate: terminaison recue\n", run_number, 30)) << run.err_so_far();
}

// scripts/run configures and builds build/normal itself: it is run from that build only.
TEST(DocsReadme, TheTwoCommandsOpenTheLineWithManuelAndRunTheTestsInCi) {
  docs::CommandBlock block = docs::command_block("the-two-commands");
  ASSERT_EQ(docs::command_lines(block), (std::vector<std::string>{"scripts/run", "scripts/test"}));
  EXPECT_NE(testsupport::read_file(SOURCE_DIR "/.ci/run").find("scripts/test"), std::string::npos);
  if (std::filesystem::path(BUILD_DIR) != std::filesystem::path(SOURCE_DIR) / "build" / "normal")
    GTEST_SKIP() << "scripts/run builds build/normal, not this build";
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  docs::Session session;
  XScreen screen;
  docs::BlockRun run(session, {block.page, block.name, "scripts/run\n"});
  pid_t chaine = 0;
  testsupport::Window line = docs::line_window(screen, run, chaine, 300);
  ASSERT_NE(line, 0u) << run.err_so_far();
  EXPECT_NE(screen.find_window("manuel", 30), 0u) << run.err_so_far();
  // manuel waits for a person to acknowledge the end: this process adopts it when chaine
  // ends, and ends it.
  pid_t manuel = -1;
  testsupport::eventually([&] { return (manuel = docs::child_running(chaine, BUILD_DIR "/manual/manuel")) > 0; }, 10);
  screen.request_close(line);
  ProcessResult r = run.wait(60);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_GT(manuel, 0) << "no manuel of build/normal running";
  if (manuel > 0) {
    kill(manuel, SIGTERM);
    waitpid(manuel, nullptr, 0);
  }
}

// One box through the whole line writes every line of the log table, in its order.
TEST(DocsReadme, FiveMinutesAutomateRunsABoxThroughEveryLineOfTheLogTable) {
  docs::Session session;
  XScreen screen;
  docs::BlockRun run(session, docs::command_block("five-minutes-automate"));
  pid_t chaine = 0;
  ASSERT_NO_FATAL_FAILURE(run_one_box_and_quit(screen, run, chaine, 1));
  ProcessResult r = run.wait(60);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> logged = lines_of(r.err);
  const std::vector<std::string> documented = documented_log_lines();
  ASSERT_EQ(documented.size(), 7u);
  auto at = logged.begin();
  for (const std::string& expected : documented) {
    at = std::find(at, logged.end(), expected);
    ASSERT_NE(at, logged.end()) << "\"" << expected << "\" not logged in the documented order:\n" << r.err;
  }
}

TEST(DocsReadme, FiveMinutesChartRecordsTheRunAndGtkwaveOpensIt) {
  docs::Session session;
  XScreen screen;
  docs::BlockRun run(session, docs::command_block("five-minutes-chart"));
  pid_t chaine = 0;
  ASSERT_NO_FATAL_FAILURE(run_one_box_and_quit(screen, run, chaine, 1));
  testsupport::Window viewer = screen.find_window("GTKWave - " + session.home + "/run.vcd", 60);
  ASSERT_NE(viewer, 0u) << run.err_so_far();
  screen.request_close(viewer);
  ProcessResult r = run.wait(60);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(testsupport::read_file(session.home + "/run.vcd").find("$enddefinitions $end"), std::string::npos);
}

}  // namespace
