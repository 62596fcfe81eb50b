/*
 * Starts the controller through posix_spawnp and collects its end. ended polls without blocking
 * and wait_status blocks; both record the end through note_end, so status_ is meaningful only once
 * ended_ is set.
 */
#include "controller_process.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

bool controller_process::start(const std::vector<std::string>& argv, std::string& error) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int failure = posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), environ);
  if (failure != 0) {
    error = std::strerror(failure);
    return false;
  }
  return true;
}

bool controller_process::ended() {
  if (ended_) return true;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) == pid_) note_end(raw);
  return ended_;
}

int controller_process::wait_status() {
  while (!ended_) {
    int raw = 0;
    pid_t got = waitpid(pid_, &raw, 0);
    if (got == pid_) note_end(raw);
    // A waitpid error other than an interrupted call ends the wait with status 0, so the loop
    // cannot keep failing forever.
    if (got < 0 && errno != EINTR) note_end(0);
  }
  return status_;
}

void controller_process::note_end(int raw) {
  ended_ = true;
  // A signal gives 128 plus its number, so SIGTERM (15) gives 143; otherwise the exit code is
  // kept.
  status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
}
