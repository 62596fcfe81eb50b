#include "process_watch.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <linux/futex.h>
#include <sstream>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace ioshare {

namespace {

std::string proc_path(pid_t pid, const char* entry) { return "/proc/" + std::to_string(pid) + "/" + entry; }

std::string link_text(const std::string& path) {
  char text[PATH_MAX];
  ssize_t length = readlink(path.c_str(), text, sizeof text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

// A /proc mounted for another PID namespace (a container given its host's /proc)
// names other processes under the same numbers: it is read only when its "self" is
// this process under this process's own number.
bool proc_is_ours() { return link_text("/proc/self") == std::to_string(getpid()); }

// The state letter of /proc/<pid>/stat follows the command name, which may itself
// hold parentheses: it is the first field after the last ')'.
char process_state(pid_t pid) {
  std::ifstream stat(proc_path(pid, "stat"));
  std::string line;
  if (!std::getline(stat, line)) return '?';
  std::size_t end_of_name = line.rfind(')');
  if (end_of_name == std::string::npos || end_of_name + 2 >= line.size()) return '?';
  return line[end_of_name + 2];
}

bool ended_state(char state) { return state == 'Z' || state == 'X'; }

// The attachments of a System V segment show in the maps as "/SYSV<key> (deleted)"
// with the segment's identifier in the inode column.
struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  long inode = -1;
  bool segment = false;
};

Mapping parse_mapping(const std::string& line) {
  Mapping m;
  std::istringstream fields(line);
  std::string range, permissions, offset, device, path;
  fields >> range >> permissions >> offset >> device >> m.inode >> path;
  std::size_t dash = range.find('-');
  if (dash == std::string::npos) return Mapping{};
  m.start = std::strtoull(range.c_str(), nullptr, 16);
  m.end = std::strtoull(range.c_str() + dash + 1, nullptr, 16);
  m.segment = path.compare(0, 5, "/SYSV") == 0;
  return m;
}

// How many times `pid` has the segment attached; -1 when its maps cannot be read.
int attachments_of(pid_t pid, int shmid) {
  std::ifstream maps(proc_path(pid, "maps"));
  if (!maps) return -1;
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    Mapping m = parse_mapping(line);
    if (m.segment && m.inode == shmid) ++count;
  }
  return count;
}

std::string pid_namespace_of(pid_t pid) { return link_text(proc_path(pid, "ns/pid")); }

bool in_this_pid_namespace(pid_t pid) {
  std::string theirs = pid_namespace_of(pid);
  return !theirs.empty() && theirs == link_text("/proc/self/ns/pid");
}

// A live process of this namespace bears the number and has the segment attached. One
// whose /proc entries may not be read here (not dumpable) is taken at its word.
bool live_attacher(pid_t pid, int shmid) {
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  if (ended_state(process_state(pid))) return false;
  if (pid_namespace_of(pid).empty()) return true;
  if (!in_this_pid_namespace(pid)) return false;
  return attachments_of(pid, shmid) != 0;
}

int attach_count(int shmid) {
  shmid_ds status{};
  if (shmctl(shmid, IPC_STAT, &status) != 0) return -1;
  return static_cast<int>(status.shm_nattch);
}

// The attachments held by processes of this PID namespace, all of them counted.
int attachments_in_this_namespace(int shmid) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  int count = 0;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0) continue;
    int attached = attachments_of(static_cast<pid_t>(pid), shmid);
    if (attached > 0 && in_this_pid_namespace(static_cast<pid_t>(pid))) count += attached;
  }
  closedir(proc);
  return count;
}

// Every attachment of the segment belongs to a process of this namespace, counted
// twice around the walk of /proc so that an attach or detach meanwhile proves nothing.
bool every_attacher_of_this_namespace(int shmid) {
  int before = attach_count(shmid);
  int seen = attachments_in_this_namespace(shmid);
  return before >= 0 && seen == before && attach_count(shmid) == before;
}

long futex(const void* word, int operation, std::uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, word, operation, value, timeout, nullptr, 0);
}

}  // namespace

Liveness process_liveness(pid_t pid) {
  if (pid <= 0) return Liveness::unknown;
  if (kill(pid, 0) != 0 && errno == ESRCH) return Liveness::dead;
  if (proc_is_ours() && ended_state(process_state(pid))) return Liveness::dead;
  return Liveness::alive;
}

// The number in the owner word is the holder's PID in its own namespace: a process of
// another namespace may be unknown here, or a different process may bear its number
// here. So the number counts as a live holder only when a process of this namespace
// bears it and has the segment attached (a holder must have it attached), and as dead
// only when no such process bears it while every attachment of the segment belongs
// to a process of this namespace: the holder, had it been alive, would have been
// among them. Anything else, or a /proc that is not this namespace's, is unknown.
Liveness attached_process_liveness(pid_t pid, int shmid) {
  if (pid <= 0) return Liveness::unknown;
  if (shmid < 0 || !proc_is_ours()) return Liveness::unknown;
  if (live_attacher(pid, shmid)) return Liveness::alive;
  return every_attacher_of_this_namespace(shmid) ? Liveness::dead : Liveness::unknown;
}

bool process_stopped(pid_t pid) {
  if (pid <= 0 || !proc_is_ours()) return false;
  char state = process_state(pid);
  return state == 'T' || state == 't';
}

int segment_at(const void* address) {
  const auto wanted = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    Mapping m = parse_mapping(line);
    if (m.segment && m.start <= wanted && wanted < m.end) return static_cast<int>(m.inode);
  }
  return -1;
}

void report_line(const std::string& text) {
  const std::string line = text + '\n';
  ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  (void)written;  // nowhere left to report a failing stderr
}

WaitEnd wait_while_equal(const void* word, std::uint32_t expected, int timeout_ms) {
  timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
  if (futex(word, FUTEX_WAIT, expected, &timeout) == 0) return WaitEnd::woken;
  if (errno == ETIMEDOUT) return WaitEnd::timed_out;
  if (errno == EINTR) return WaitEnd::interrupted;
  return WaitEnd::woken;  // EAGAIN: the word had already changed
}

void wake_all(const void* word) { futex(word, FUTEX_WAKE, INT_MAX, nullptr); }

void wake_one(const void* word) { futex(word, FUTEX_WAKE, 1, nullptr); }

}  // namespace ioshare
