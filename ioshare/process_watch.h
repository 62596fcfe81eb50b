// Whether another process of the link still lives, and waits on a word of the block.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace ioshare {

// What a process number tells of its process. "unknown" is never "dead": a process of
// another PID namespace sharing the segments cannot be seen from here, and only a
// process known to have ended may lose what it holds.
enum class Liveness { alive, dead, unknown };

// For a number the system has already translated into this PID namespace (shmctl's
// creator and last attacher): 0 there means a process not visible here. A process
// that has ended counts as dead also while it is a zombie not yet reaped by its
// parent: it will never touch the block again.
Liveness process_liveness(pid_t pid);

// For a number a process of the link wrote into the segment `shmid` itself (the lock's
// owner word), which is its PID in its own namespace, perhaps not this one.
Liveness attached_process_liveness(pid_t pid, int shmid);

// The process is stopped (SIGSTOP, a debugger): state 'T' or 't' in /proc/<pid>/stat.
bool process_stopped(pid_t pid);

// The System V segment mapped at `address` in this process, -1 when it cannot be told.
int segment_at(const void* address);

// One line on stderr in a single write, so that another process's output never cuts it.
void report_line(const std::string& text);

// How a wait on a word ended.
enum class WaitEnd {
  woken,        // by a wake, or the word no longer held `expected` when the wait began
  timed_out,
  interrupted,  // by a signal
};

// Sleeps while *word equals `expected`, at most `timeout_ms`; a wake, a change of the
// word, a signal or the time-out ends the sleep. Shared futex calls: the waker lives in
// another process.
WaitEnd wait_while_equal(const void* word, std::uint32_t expected, int timeout_ms);
void wake_all(const void* word);
void wake_one(const void* word);

}  // namespace ioshare
