// Whether another process of the link still lives, and waits on a word of the block.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace ioshare {

// False once the process has ended, also while it is a zombie not yet reaped by its
// parent: it will never touch the block again.
bool process_alive(pid_t pid);

// One line on stderr in a single write, so that another process's output never cuts it.
void report_line(const std::string& text);

// Sleeps while *word equals `expected`, at most `timeout_ms`; a wake, a change of the
// word, a signal or the time-out ends the sleep. Shared futex calls: the waker lives in
// another process.
void wait_while_equal(const void* word, std::uint32_t expected, int timeout_ms);
void wake_all(const void* word);
void wake_one(const void* word);

}  // namespace ioshare
