#include "sharing_end.h"

#include "IOshare.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace {

// The block still to be ended; exit() and the signal handler reach it only through this
// pointer, so it is read and cleared in one step that no signal can cut.
std::atomic<IOsharemem_server*> unended_block{nullptr};
static_assert(std::atomic<IOsharemem_server*>::is_always_lock_free, "read from a signal handler");

void end_sharing_at_exit() { end_sharing(); }

// Interrupted from the terminal or stopped by the session: the controller is told and
// the segment released as on a normal end (both are a store and a system call, safe in
// a handler), then the signal takes its default course.
void end_sharing_on_signal(int signal_number) {
  if (IOsharemem_server* block = unended_block.load()) block->release_lock_at_signal();
  end_sharing();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// A signal that the caller chose to ignore (nohup, a background job of a script) stays
// ignored: the caller meant the line to outlive it.
void catch_unless_ignored(int signal_number) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  if (current.sa_handler == SIG_IGN) return;
  struct sigaction handler {};
  handler.sa_handler = end_sharing_on_signal;
  sigemptyset(&handler.sa_mask);
  sigaction(signal_number, &handler, nullptr);
}

}  // namespace

void end_sharing_on_exit(IOsharemem_server& block) {
  static const bool registered = std::atexit(end_sharing_at_exit) == 0;
  (void)registered;
  unended_block = &block;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) catch_unless_ignored(signal_number);
}

void end_sharing() {
  IOsharemem_server* block = unended_block.exchange(nullptr);
  if (block == nullptr) return;
  block->sharing_terminate();
  block->mark_for_removal();
}
