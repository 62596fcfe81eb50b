// Starting the built programs as a user would, and collecting what they print.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int status = -1;          // exit status; 128 + signal number when killed by a signal
  bool timed_out = false;   // the process was killed because it ran past its time
  std::string out;          // everything written to standard output
  std::string err;          // everything written to standard error
};

// A program running in the background, its output going to temporary files so that
// a chatty program can never block on a full pipe.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();  // ends the process if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // Waits up to `seconds`; on time-out ends the process and sets timed_out.
  ProcessResult wait(double seconds);
  std::string err_so_far() const;
  std::string out_so_far() const;
  // Polls err_so_far() until it contains `text`; false after `seconds`.
  bool wait_for_err(const std::string& text, double seconds) const;
  // Waits until `text` came at least `count` times on its stderr; false after `seconds`.
  bool wait_for_err_count(const std::string& text, int count, double seconds) const;

 private:
  void end_now();

  pid_t pid_ = -1;
  int status_ = -1;
  bool reaped_ = false;
  std::string out_path_;
  std::string err_path_;
};

// Runs a program to its end (killed after `seconds`).
ProcessResult run_process(const std::vector<std::string>& argv, double seconds = 30);

std::string read_file(const std::string& path);

// The processes `parent` started and has not yet waited for (exited ones included),
// as the system lists them under each of its threads; none when `parent` is gone.
std::vector<pid_t> children_of(pid_t parent);

}  // namespace testsupport
