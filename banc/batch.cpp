/*
 * Plays scenarios in parallel, at most options.jobs at once, each in a forked process that leads
 * its own process group. The child runs the scenario, writes its result into a pipe as
 * length-prefixed fields, and exits. The parent polls every pipe and gathers text until end of
 * file. It then reaps the child and decodes the text into that scenario's slot of the results. A
 * table of running groups lets a stopping signal kill every group first.
 */
#include "batch.h"

#include "report.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace banc {

namespace {

// A result crosses from the scenario's process to banc's as length-prefixed fields.
void put(std::string& out, const std::string& field) { out += std::to_string(field.size()) + ':' + field; }

// Reads one field written by put, starting at `at`: the decimal length before the colon, then that
// many bytes, and moves `at` past them. From 0, "3:abc2:de" yields "abc" and leaves `at` at 5.
bool take(const std::string& in, std::size_t& at, std::string& field) {
  const std::size_t colon = in.find(':', at);
  if (colon == std::string::npos) return false;
  const std::size_t size = std::stoul(in.substr(at, colon - at));
  if (colon + 1 + size > in.size()) return false;
  field = in.substr(colon + 1, size);
  at = colon + 1 + size;
  return true;
}

// Field order is the contract with decode: start error, lockstep, attached, cycles, ended_by, then
// three fields per check.
std::string encode(const scenario_result& r, const std::string& start_error) {
  std::string out;
  put(out, start_error);
  put(out, r.lockstep ? "1" : "0");
  put(out, r.attached ? "1" : "0");
  put(out, std::to_string(r.cycles));
  put(out, r.ended_by);
  for (const check_result& c : r.checks) {
    put(out, c.name);
    put(out, c.passed ? "1" : "0");
    put(out, c.detail);
  }
  return out;
}

bool decode(const std::string& in, scenario_result& r, std::string& start_error) {
  std::size_t at = 0;
  std::string lockstep, attached, cycles;
  if (!take(in, at, start_error) || !take(in, at, lockstep) || !take(in, at, attached) || !take(in, at, cycles) ||
      !take(in, at, r.ended_by))
    return false;
  r.lockstep = lockstep == "1";
  r.attached = attached == "1";
  r.cycles = std::stol(cycles);
  while (at < in.size()) {
    check_result c;
    std::string passed;
    if (!take(in, at, c.name) || !take(in, at, passed) || !take(in, at, c.detail)) return false;
    c.passed = passed == "1";
    r.checks.push_back(c);
  }
  return true;
}

// What one scenario's process does: play it, write its chart when it failed, send the
// result.
[[noreturn]] void play_in_child(const scenario& s, const std::vector<std::string>& controller,
                                const batch_options& options, int out_fd) {
  run_options run = options.run;
  if (!options.log_dir.empty()) run.log_path = options.log_dir + "/" + file_stem(s.file) + ".log";
  scenario_result result;
  std::string error;
  const bool started = run_scenario(s, controller, run, result, error);
  if (started && !result.passed() && !options.vcd_dir.empty()) {
    std::string chart_error;
    if (!write_chart(result, options.vcd_dir + "/" + file_stem(s.file) + ".vcd", chart_error))
      std::cerr << "banc: " << chart_error << std::endl;
  }
  // An empty first field means the scenario started; a start failure with no message still sends
  // "?", so the parent sees a start error.
  const std::string text = encode(result, started ? "" : (error.empty() ? "?" : error));
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(out_fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // _exit skips stdio flushing and static destructors, so both streams are flushed by hand first.
  std::cout.flush();
  std::cerr.flush();
  _exit(0);
}

struct running {
  std::size_t index;
  pid_t pid;
  int fd;
  std::string text;
};

// Each scenario's process leads a process group that its controller joins. Stopped by a
// signal, banc ends every group before it dies: no line nor controller runs on without
// it until its wall-clock limit.
constexpr int kGroupSlots = 64;
// 0 marks a free slot, a positive value a running group id; sig_atomic_t lets the handler read it.
volatile sig_atomic_t running_groups[kGroupSlots] = {};

// A negative id signals the whole group. Restoring the default action and raising the same signal
// ends banc as that signal would have.
extern "C" void end_groups_and_die(int signal_number) {
  for (volatile sig_atomic_t& group : running_groups)
    if (group > 0) kill(-static_cast<pid_t>(group), SIGKILL);
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void end_groups_on_signals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = end_groups_and_die;
    sigemptyset(&action.sa_mask);
    // A signal ignored when banc started (nohup, a background job) stays ignored.
    struct sigaction before {};
    sigaction(signal_number, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
}

void note_group(pid_t group, bool running) {
  for (volatile sig_atomic_t& slot : running_groups)
    if (running ? slot == 0 : slot == group) {
      slot = running ? group : 0;
      return;
    }
}

}  // namespace

// Strips the directory and the last extension: "a/b.c.vcd" gives "b.c"; a name starting with its
// only dot, such as ".vcd", is kept whole.
std::string file_stem(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

batch_outcome run_batch(const std::vector<scenario>& scenarios, const std::vector<std::string>& controller,
                        const batch_options& options) {
  batch_outcome outcome;
  outcome.results.resize(scenarios.size());
  std::vector<running> children;
  std::size_t next = 0;
  end_groups_on_signals();
  while (next < scenarios.size() || !children.empty()) {
    while (next < scenarios.size() && static_cast<int>(children.size()) < options.jobs) {
      int fds[2];
      if (pipe(fds) != 0) {
        outcome.start_error = "pipe()";
        return outcome;
      }
      std::cout.flush();
      std::cerr.flush();
      // A stopping signal waits until the new group is noted: one that came in between
      // would leave this scenario's process and controller running.
      sigset_t stopping, before;
      sigemptyset(&stopping);
      for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stopping, signal_number);
      sigprocmask(SIG_BLOCK, &stopping, &before);
      const pid_t pid = fork();
      if (pid == 0) {
        setpgid(0, 0);
        for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal_number, SIG_DFL);
        // Default actions come back before unblocking, so a stopping signal ends this child
        // instead of running banc's handler on its copy of the table.
        sigprocmask(SIG_SETMASK, &before, nullptr);
        close(fds[0]);
        play_in_child(scenarios[next], controller, options, fds[1]);
      }
      // Both sides set the group, so that it exists before either goes on.
      setpgid(pid, pid);
      note_group(pid, true);
      sigprocmask(SIG_SETMASK, &before, nullptr);
      // With the parent's write end closed, read returns 0 once the child's end closes at exit.
      close(fds[1]);
      children.push_back({next, pid, fds[0], ""});
      ++next;
    }
    std::vector<pollfd> polled;
    for (const running& c : children) polled.push_back({c.fd, POLLIN, 0});
    // Waits with no timeout; on any error other than EINTR, the batch ends with the results
    // gathered so far.
    if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < children.size();) {
      char buffer[65536];
      ssize_t n = 0;
      if (polled[i].revents != 0) n = read(children[i].fd, buffer, sizeof buffer);
      if (n > 0) children[i].text.append(buffer, static_cast<std::size_t>(n));
      // A child stays while its pipe was not ready, gave data or was interrupted; end of file or a
      // read error means it is done.
      if (polled[i].revents == 0 || n > 0 || (n < 0 && errno == EINTR)) {
        ++i;
        continue;
      }
      running done = children[i];
      // Erasing from both vectors keeps polled[i] matching children[i]; i is not advanced, so the
      // child that moved into slot i is checked next.
      children.erase(children.begin() + static_cast<long>(i));
      polled.erase(polled.begin() + static_cast<long>(i));
      close(done.fd);
      int raw = 0;
      while (waitpid(done.pid, &raw, 0) < 0 && errno == EINTR) {
      }
      note_group(done.pid, false);
      scenario_result& r = outcome.results[done.index];
      r.file = scenarios[done.index].file;
      r.name = scenarios[done.index].name;
      std::string start_error;
      // Text that does not decode leaves one failed check in place of the scenario's own.
      if (!decode(done.text, r, start_error)) {
        r.checks = {{"le scenario se joue jusqu'au bout", false, "le processus du scenario s'est arrete en cours"}};
        continue;
      }
      // Only the first start error is kept.
      if (!start_error.empty() && outcome.start_error.empty()) outcome.start_error = start_error;
    }
  }
  return outcome;
}

}  // namespace banc
