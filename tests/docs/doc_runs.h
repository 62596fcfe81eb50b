// Running the pages' commands as a user types them, and playing the line's operator
// while they run.
#pragma once

#include "doc_pages.h"
#include "process.h"
#include "xscreen.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace docs {

// Where the commands run: a fresh home folder (`~`), an environment of its own, and the
// blocks that came before on the page (a `cd` or an `export` of theirs holds).
struct Session {
  Session();  // a fresh home under /tmp, PATH of the system only, the display's variables
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string home;
  std::vector<std::string> env;  // NAME=value
  std::string prelude;           // commands run before each block

  // bash running the block from the project's folder, `build/normal` standing for the
  // build under test, stopping at the first failing command.
  std::vector<std::string> argv(const CommandBlock& block) const;
  testsupport::ProcessResult run(const CommandBlock& block, double seconds = 300) const;
};

// A block running in a process group of its own: whatever it started and left running
// (a line whose test failed half-way) ends with it.
class BlockRun : public testsupport::ChildProcess {
 public:
  BlockRun(const Session& session, const CommandBlock& block);
  ~BlockRun();
};

struct Button {
  int x, y, w, h;
};
extern const Button kPiece, kDc, kQuit;

// The window of the block's next line: a chaine other than `chaine` (the previous run's,
// 0 for none) running as the block or as its child, and its window on the display.
// (The window's identifier alone cannot tell: a new client gets the identifiers of the
// one that left.) `chaine` becomes the new one's PID; 0 after `seconds`.
testsupport::Window line_window(testsupport::XScreen& screen, const BlockRun& run, pid_t& chaine, double seconds);
void click(testsupport::XScreen& screen, testsupport::Window line, const Button& b);
// A push button reads 1 only while it is held: long enough for several cycles to see it.
void hold(testsupport::XScreen& screen, testsupport::Window line, const Button& b);
// Waits until `line` came `count` times on the process's stderr.
bool wait_for_count(const testsupport::ChildProcess& process, const std::string& line, int count, double seconds);

// The running program `path` among the children of `parent`, -1 when none.
pid_t child_running(pid_t parent, const std::string& path);

}  // namespace docs
