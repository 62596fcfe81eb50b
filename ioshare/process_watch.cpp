#include "process_watch.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fstream>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace ioshare {

namespace {

// The state letter of /proc/<pid>/stat follows the command name, which may itself
// hold parentheses: it is the first field after the last ')'.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return '?';
  std::size_t end_of_name = line.rfind(')');
  if (end_of_name == std::string::npos || end_of_name + 2 >= line.size()) return '?';
  return line[end_of_name + 2];
}

long futex(const void* word, int operation, std::uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, word, operation, value, timeout, nullptr, 0);
}

}  // namespace

bool process_alive(pid_t pid) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  char state = process_state(pid);
  return state != 'Z' && state != 'X';
}

void report_line(const std::string& text) {
  const std::string line = text + '\n';
  ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  (void)written;  // nowhere left to report a failing stderr
}

void wait_while_equal(const void* word, std::uint32_t expected, int timeout_ms) {
  timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
  futex(word, FUTEX_WAIT, expected, &timeout);
}

void wake_all(const void* word) { futex(word, FUTEX_WAKE, INT_MAX, nullptr); }

void wake_one(const void* word) { futex(word, FUTEX_WAKE, 1, nullptr); }

}  // namespace ioshare
