#include "background_start.h"

#include <FL/Fl.H>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A signal's action as the kernel takes it. The C library refuses to touch the two
// signals it keeps for its threads; a program started ignoring them (the C library's
// own spawn leaves them so) would pass that on.
struct kernel_action {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  std::uint64_t mask;
};
constexpr int kLastSignal = 64;

// chaine catches interrupts to end the sharing, and its own caller may have left signals
// ignored or blocked (a script's background job ignores interrupts): none of it is the
// program's, which may well wait for children of its own. SIGKILL and SIGSTOP refuse
// the change and keep their default anyway.
void default_signals() {
  const kernel_action fallback{SIG_DFL, 0, nullptr, 0};
  for (int signal_number = 1; signal_number <= kLastSignal; ++signal_number)
    syscall(SYS_rt_sigaction, signal_number, &fallback, nullptr, sizeof fallback.mask);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs in the child of vfork, on chaine's memory: it changes only what the kernel keeps
// per process, and leaves the reason of a failed exec where chaine will read it.
[[noreturn]] void exec_program(char* const argv[], int null_input, volatile int* failure) {
  // A background job's input, as a shell gives it: the terminal stays chaine's.
  if (null_input >= 0) dup2(null_input, STDIN_FILENO);
  default_signals();
  execvp(argv[0], argv);
  *failure = errno;
  _exit(127);
}

void reap_ended(int end_notice, void* program) {
  waitpid(static_cast<pid_t>(reinterpret_cast<std::intptr_t>(program)), nullptr, WNOHANG);
  Fl::remove_fd(end_notice);
  close(end_notice);
}

// The process's descriptor becomes readable when it ends. Without one (a kernel too old
// for it) the ended program stays a zombie until chaine ends.
void reap_when_ended(pid_t program) {
  // Called directly: this C library's header declares its wrapper for C only.
  const int end_notice = static_cast<int>(syscall(SYS_pidfd_open, program, 0));
  if (end_notice >= 0)
    Fl::add_fd(end_notice, FL_READ, reap_ended, reinterpret_cast<void*>(static_cast<std::intptr_t>(program)));
}

}  // namespace

int start_in_background(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // vfork shares chaine's memory until the exec instead of copying it, so the program
  // never holds chaine's attachment to the block, even for an instant (the line would
  // take its leaving for a controller's). chaine's handlers must not run in the child
  // on that memory: every signal waits, and the child sets its own before taking any.
  sigset_t every_signal;
  sigset_t previous_mask;
  sigfillset(&every_signal);
  sigprocmask(SIG_SETMASK, &every_signal, &previous_mask);
  volatile int exec_failure = 0;
  const pid_t program = vfork();
  if (program == 0) exec_program(argv.data(), null_input, &exec_failure);
  const int failure = program < 0 ? errno : exec_failure;
  sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  if (null_input >= 0) close(null_input);
  if (program > 0 && failure != 0) waitpid(program, nullptr, 0);
  if (failure == 0) reap_when_ended(program);
  return failure;
}
