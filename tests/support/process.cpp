/*
 * Runs built programs through fork and execv, with standard output and error going to mkstemp
 * files under /tmp and standard input from /dev/null. ChildProcess owns the pid and both files:
 * running reaps without blocking and caches the decoded status, wait polls running and ends the
 * process on time-out, and the destructor ends a child still running and unlinks the files. Output
 * is read back from the files at any time, so callers can poll a live process's stderr.
 * run_process is one child waited for to its end; children_of reads the system's /proc listing.
 */
#include "process.h"

#include "eventually.h"
#include "printed_text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

std::string make_temp_file(const char* tag) {
  std::string path = std::string("/tmp/wbtest_") + tag + "_XXXXXX";
  // mkstemp fills in the X characters of path in place; the descriptor is closed because the child
  // reopens the file by name.
  int fd = mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return path;
}

int decode_status(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  // A signal maps to 128 plus its number, so SIGKILL gives 137; a stopped child gives -1.
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
    : out_path_(make_temp_file("out")), err_path_(make_temp_file("err")) {
  std::vector<char*> args;
  // execv takes non-const pointers; they point into argv's strings, which outlive the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The files already exist from mkstemp, so no create flag is needed.
    int out = open(out_path_.c_str(), O_WRONLY | O_TRUNC);
    int err = open(err_path_.c_str(), O_WRONLY | O_TRUNC);
    int null_in = open("/dev/null", O_RDONLY);
    dup2(out, 1);
    dup2(err, 2);
    dup2(null_in, 0);
    // execv does not search PATH, so the first argument must be a path; 127 tells a failed exec.
    execv(args[0], args.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  // Once reaped the pid may belong to another process, so it is not signalled again.
  if (!reaped_ && pid_ > 0) end_now();
  unlink(out_path_.c_str());
  unlink(err_path_.c_str());
}

bool ChildProcess::running() {
  if (reaped_) return false;
  int raw = 0;
  // The first successful reap caches the status; later calls return false without waiting again.
  if (waitpid(pid_, &raw, WNOHANG) == pid_) {
    reaped_ = true;
    status_ = decode_status(raw);
    return false;
  }
  return true;
}

ProcessResult ChildProcess::wait(double seconds) {
  ProcessResult result;
  if (!eventually([this] { return !running(); }, seconds, std::chrono::milliseconds(5))) {
    end_now();
    result.timed_out = true;
  }
  // Still -1 when the child could not be reaped.
  result.status = status_;
  result.out = out_so_far();
  result.err = err_so_far();
  return result;
}

// A termination request first, so that a program that shares a segment releases it;
// the kill only when it does not end.
void ChildProcess::end_now() {
  kill(pid_, SIGTERM);
  // Five seconds of grace after the termination request before the kill.
  if (!eventually([this] { return !running(); }, 5, std::chrono::milliseconds(5))) {
    kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    reaped_ = true;
    status_ = decode_status(raw);
  }
}

std::string ChildProcess::err_so_far() const { return read_file(err_path_); }
std::string ChildProcess::out_so_far() const { return read_file(out_path_); }

bool ChildProcess::wait_for_err(const std::string& text, double seconds) const {
  return eventually([&] { return err_so_far().find(text) != std::string::npos; }, seconds);
}

bool ChildProcess::wait_for_err_count(const std::string& text, int count, double seconds) const {
  return eventually([&] { return count_of(err_so_far(), text) >= count; }, seconds, std::chrono::milliseconds(20));
}

std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code gone;
  // The error-code form yields an empty list for a vanished parent instead of throwing.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(parent) + "/task", gone)) {
    std::ifstream listed(task.path() / "children");
    for (pid_t pid; listed >> pid;) children.push_back(pid);
  }
  return children;
}

ProcessResult run_process(const std::vector<std::string>& argv, double seconds) {
  ChildProcess child(argv);
  return child.wait(seconds);
}

}  // namespace testsupport
