/*
 * Spawns the controller with posix_spawnp and reads its standard error through a pipe whose read
 * end is close-on-exec and non-blocking. Nothing else has work to do until start succeeds. ended
 * polls waitpid without blocking, and finish waits out a grace period before SIGKILL. note_end
 * records the status once, as a shell reports it. The destructor kills and reaps a child still
 * running, with no grace, then closes the pipe.
 */
#include "controller_child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace banc {

namespace {

// A spawn's settings: its own signals at their defaults, none blocked, whatever banc
// was started with.
struct spawn_settings {
  posix_spawnattr_t attributes{};
  posix_spawn_file_actions_t files{};

  // Every signal that can be set goes back to its default; SIGKILL and SIGSTOP cannot be set. The
  // order of file actions matters: fd 2 is copied onto stdout before the pipe replaces fd 2, so
  // stdout reaches banc's standard error. Both original pipe descriptors are then closed, and the
  // child keeps the write end only as fd 2, which dup2 leaves without close-on-exec.
  spawn_settings(int err_write, int err_read) {
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigemptyset(&all);
    for (int sig = 1; sig < SIGRTMIN; ++sig)
      if (sig != SIGKILL && sig != SIGSTOP) sigaddset(&all, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&all, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 2, 1);
    posix_spawn_file_actions_adddup2(&files, err_write, 2);
    posix_spawn_file_actions_addclose(&files, err_write);
    posix_spawn_file_actions_addclose(&files, err_read);
  }
  ~spawn_settings() {
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
  }
  spawn_settings(const spawn_settings&) = delete;
  spawn_settings& operator=(const spawn_settings&) = delete;
};

// banc's own environment with BANC=1: a controller that would open a window of its own
// (a chart's live view) knows that no one is there to see it.
std::vector<std::string> controller_environment() {
  std::vector<std::string> variables;
  // Any inherited BANC entry is dropped, so exactly one BANC=1 reaches the controller.
  for (char** v = environ; *v != nullptr; ++v)
    if (std::strncmp(*v, "BANC=", 5) != 0) variables.emplace_back(*v);
  variables.emplace_back("BANC=1");
  return variables;
}

// The null-terminated array exec expects; it points into `texts`, which must outlive it unchanged.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

controller_child::~controller_child() {
  if (pid_ > 0 && !ended_) finish(std::chrono::milliseconds(0));
  if (err_fd_ >= 0) close(err_fd_);
}

bool controller_child::start(const std::vector<std::string>& argv, std::string& error) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  std::vector<std::string> arguments = argv;
  std::vector<char*> args = pointers_to(arguments);
  std::vector<std::string> variables = controller_environment();
  std::vector<char*> environment = pointers_to(variables);
  int failure = 0;
  {
    spawn_settings settings(pipe_fds[1], pipe_fds[0]);
    // An empty argv or program name fails as ENOENT without spawning.
    failure = argv.empty() || argv[0].empty()
                  ? ENOENT
                  : posix_spawnp(&pid_, args[0], &settings.files, &settings.attributes, args.data(),
                                 environment.data());
  }
  // banc keeps only the read end; holding the write end open would keep the pipe from ever
  // reaching end of file.
  close(pipe_fds[1]);
  if (failure != 0) {
    close(pipe_fds[0]);
    pid_ = -1;
    error = std::strerror(failure);
    return false;
  }
  err_fd_ = pipe_fds[0];
  // Non-blocking, so read_lines takes what is there and never waits for the controller.
  fcntl(err_fd_, F_SETFL, fcntl(err_fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

std::vector<std::string> controller_child::read_lines() {
  char buffer[4096];
  for (;;) {
    // The loop stops on end of file or on an error other than EINTR, such as an empty non-blocking
    // pipe, which EINTR retries.
    const ssize_t got = err_fd_ < 0 ? 0 : read(err_fd_, buffer, sizeof buffer);
    if (got > 0) {
      pending_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only complete lines leave; an unfinished tail waits in pending_. Example: "a\nb" yields "a"
  // and keeps "b".
  for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(pending_.substr(start, end - start));
  pending_.erase(0, start);
  return lines;
}

bool controller_child::ended() {
  if (ended_ || pid_ <= 0) return ended_;
  int raw = 0;
  // Once reaped, ended_ stays true, so waitpid never runs again on a pid the system may reuse.
  if (waitpid(pid_, &raw, WNOHANG) == pid_) note_end(raw);
  return ended_;
}

bool controller_child::wait_end(std::chrono::milliseconds grace) {
  const auto deadline = std::chrono::steady_clock::now() + grace;
  // Polls every 2 ms; a grace of zero checks just once.
  while (!ended() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return ended();
}

void controller_child::finish(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  if (wait_end(grace)) return;
  kill(pid_, SIGKILL);
  int raw = 0;
  // The blocking wait is retried on EINTR, so a killed child is always collected.
  while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  note_end(raw);
}

void controller_child::note_end(int raw) {
  ended_ = true;
  // Example: killed by signal 9 gives 137; exit code 3 gives 3.
  status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
}

}  // namespace banc
