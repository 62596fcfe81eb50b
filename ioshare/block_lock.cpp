#include "block_lock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ioshare {

namespace {

constexpr std::uint32_t kFree = 1;
constexpr std::uint32_t kHeld = 0;

// The futex calls are the shared (non-private) kind: the waiters live in other processes.
void futex_wait_while_held(std::uint32_t* word) {
  syscall(SYS_futex, word, FUTEX_WAIT, kHeld, nullptr, nullptr, 0);
}

void futex_wake_one(std::uint32_t* word) { syscall(SYS_futex, word, FUTEX_WAKE, 1, nullptr, nullptr, 0); }

bool try_take(std::uint32_t* word) {
  std::uint32_t expected = kFree;
  return __atomic_compare_exchange_n(word, &expected, kHeld, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

}  // namespace

void take_lock(SharedBlock& block) {
  while (!try_take(&block.lock)) {
    // Registering as a waiter before sleeping, with the release storing the word before
    // reading the count, means either the releaser sees us and wakes us, or our wait
    // sees the word already free and returns at once.
    __atomic_add_fetch(&block.lock_waiters, 1, __ATOMIC_SEQ_CST);
    futex_wait_while_held(&block.lock);
    __atomic_sub_fetch(&block.lock_waiters, 1, __ATOMIC_SEQ_CST);
  }
}

void release_lock(SharedBlock& block) {
  __atomic_store_n(&block.lock, kFree, __ATOMIC_SEQ_CST);
  if (__atomic_load_n(&block.lock_waiters, __ATOMIC_SEQ_CST) != 0) futex_wake_one(&block.lock);
}

}  // namespace ioshare
