// The wrapped controller, started directly (never through a shell) and waited for.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class controller_process {
 public:
  // Starts `argv` found on the PATH; on failure `error` holds the reason.
  bool start(const std::vector<std::string>& argv, std::string& error);
  // True once it has ended; its status is then known.
  bool ended();
  // Waits for its end and gives its status as a shell does: 128 + the signal number
  // when a signal killed it.
  int wait_status();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;

  void note_end(int raw);
};
