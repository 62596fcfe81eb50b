// The binary lock inside the shared block, usable from any process that maps it.
#pragma once

#include "shared_block.h"

#include <functional>
#include <sys/types.h>

namespace ioshare {

// The process a long wait is spent on, as the owner word names it.
struct LockHolder {
  enum class State { running, stopped, unknown };
  pid_t pid;    // as recorded; 0 when the holder did not record itself
  State state;  // unknown: no process of this namespace can be shown to hold it
};

// How a waiter that must stay answerable waits for the lock.
struct LockWait {
  // Told once, after 2 s of waiting, who holds the lock then.
  std::function<void(const LockHolder&)> on_long_wait;
  // Asked before each sleep of at most 100 ms: true ends the wait without the lock.
  std::function<bool()> give_up;
};

// Waits for good, taking the lock over from a holder that is known to have died or
// that has held it for more than a second without being known.
void take_lock(SharedBlock& block);
// The same, as `wait` says: false when it gave the wait up, the lock not taken.
bool take_lock(SharedBlock& block, const LockWait& wait);
void release_lock(SharedBlock& block);

// Holds the block's lock for the lifetime of the guard, when it could take it.
class LockGuard {
 public:
  explicit LockGuard(SharedBlock& block) : block_(block), held_(true) { take_lock(block_); }
  LockGuard(SharedBlock& block, const LockWait& wait) : block_(block), held_(take_lock(block_, wait)) {}
  ~LockGuard() {
    if (held_) release_lock(block_);
  }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

  bool held() const { return held_; }

 private:
  SharedBlock& block_;
  bool held_;
};

}  // namespace ioshare
