/*
 * Runs a page's block of commands in a throwaway session and plays the operator of the line.
 * Session makes a fresh home and a bare environment, and argv wraps the prelude and the block into
 * setsid, env -i and bash -e after a cd to the project. BlockRun starts that as a ChildProcess,
 * and its destructor signals the whole process group. line_window finds the chaine process through
 * /proc before it looks for the window, and click and hold press a button at the centre of its
 * rectangle.
 */
#include "doc_runs.h"

#include "eventually.h"
#include "printed_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace docs {

using testsupport::ProcessResult;

// Rectangles x, y, w, h in the line window's coordinates.
const Button kPiece{720, 470, 80, 30};
const Button kDc{720, 80, 70, 20};
const Button kQuit{820, 510, 80, 30};

Session::Session() {
  // mkdtemp fills in the XXXXXX of this writable array.
  char folder[] = "/tmp/wbdocs_home_XXXXXX";
  home = mkdtemp(folder);
  env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home, "LANG=C.UTF-8"};
  // DISPLAY and XAUTHORITY are copied only when set, so the block's windows open on the test's
  // display.
  for (const char* name : {"DISPLAY", "XAUTHORITY"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
}

Session::~Session() { std::filesystem::remove_all(home); }

std::vector<std::string> Session::argv(const CommandBlock& block) const {
  // The word boundaries make "build/normal/manual" change but "build/normally" stay; the prelude
  // is rewritten too.
  const std::string commands =
      std::regex_replace(prelude + block.text, std::regex(R"(\bbuild/normal\b)"), BUILD_DIR);
  // env -i drops the inherited environment, leaving only env; setsid puts bash in a group of its
  // own for the destructor's kill.
  std::vector<std::string> all{"/usr/bin/setsid", "/usr/bin/env", "-i"};
  all.insert(all.end(), env.begin(), env.end());
  all.insert(all.end(), {"/bin/bash", "-e", "-c", "cd '" SOURCE_DIR "'\n" + commands});
  return all;
}

ProcessResult Session::run(const CommandBlock& block, double seconds) const {
  return testsupport::run_process(argv(block), seconds);
}

BlockRun::BlockRun(const Session& session, const CommandBlock& block) : ChildProcess(session.argv(block)) {}

BlockRun::~BlockRun() {
  // A negative PID sends the signal to the whole process group.
  if (pid() > 0) kill(-pid(), SIGTERM);
}

namespace {

// The program a process runs; empty once it has ended.
std::filesystem::path program_of(pid_t pid) {
  std::error_code error;
  // The error_code overload returns an empty path instead of throwing once the process has gone.
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
}

bool runs_chaine(pid_t pid) { return program_of(pid).filename() == "chaine"; }

// Only the block itself and its direct children are searched.
pid_t chaine_of(pid_t block) {
  if (runs_chaine(block)) return block;
  for (pid_t pid : testsupport::children_of(block))
    if (runs_chaine(pid)) return pid;
  return 0;
}

}  // namespace

testsupport::Window line_window(testsupport::XScreen& screen, const BlockRun& run, pid_t& chaine, double seconds) {
  const pid_t previous = chaine;
  // Comparing with previous keeps the last run's chaine from being taken for the new one; polls
  // every 50 ms.
  if (!testsupport::eventually([&] { return (chaine = chaine_of(run.pid())) != 0 && chaine != previous; }, seconds,
                               std::chrono::milliseconds(50)))
    return 0;
  // This second wait can take up to seconds again, so up to twice seconds in all.
  return screen.find_window("atelier", seconds);
}

void click(testsupport::XScreen& screen, testsupport::Window line, const Button& b) {
  testsupport::click(screen, line, b.x + b.w / 2, b.y + b.h / 2);
}

void hold(testsupport::XScreen& screen, testsupport::Window line, const Button& b) {
  testsupport::hold_button(screen, line, b.x + b.w / 2, b.y + b.h / 2, std::chrono::milliseconds(250));
}

bool wait_for_count(const testsupport::ChildProcess& process, const std::string& line, int count, double seconds) {
  return process.wait_for_err_count(line, count, seconds);
}

pid_t child_running(pid_t parent, const std::string& path) {
  for (pid_t pid : testsupport::children_of(parent))
    if (program_of(pid) == path) return pid;
  return -1;
}

}  // namespace docs
