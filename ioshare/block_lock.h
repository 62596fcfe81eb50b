// The binary lock inside the shared block, usable from any process that maps it.
#pragma once

#include "shared_block.h"

namespace ioshare {

void take_lock(SharedBlock& block);
void release_lock(SharedBlock& block);

// Holds the block's lock for the lifetime of the guard.
class LockGuard {
 public:
  explicit LockGuard(SharedBlock& block) : block_(block) { take_lock(block_); }
  ~LockGuard() { release_lock(block_); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  SharedBlock& block_;
};

}  // namespace ioshare
