// The controller under test, started as chaine starts it (no shell, its arguments as
// given, every signal at its default) with its standard error read by the run.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace banc {

class controller_child {
 public:
  controller_child() = default;
  // Ends the controller if it still runs, and collects it.
  ~controller_child();
  controller_child(const controller_child&) = delete;
  controller_child& operator=(const controller_child&) = delete;

  // Starts `argv`, looked for on the PATH: standard input from /dev/null, standard output
  // onto banc's standard error, standard error into a pipe, banc's environment with
  // BANC=1. False, `error` set, when it
  // cannot start.
  bool start(const std::vector<std::string>& argv, std::string& error);
  // The whole lines it wrote on its standard error since the last call.
  std::vector<std::string> read_lines();
  // True once it has ended; status() is then as a shell gives it (128 + a signal).
  bool ended();
  int status() const { return status_; }
  // Waits for its end at most `grace`: true once it has ended.
  bool wait_end(std::chrono::milliseconds grace);
  // Waits for its end at most `grace`, then kills it; collects it either way.
  void finish(std::chrono::milliseconds grace);

 private:
  pid_t pid_ = -1;
  int err_fd_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string pending_;  // a line not ended yet

  void note_end(int raw);
};

}  // namespace banc
