#include "block_lock.h"

#include "process_watch.h"

#include <chrono>
#include <unistd.h>

namespace ioshare {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kFree = 1;
constexpr std::uint32_t kHeld = 0;
// A waiter looks at the holder every this often.
constexpr int kOwnerCheckMs = 100;
// A lock held this long by nobody known is abandoned: its holder died between taking it
// and recording itself, or does not record itself at all.
constexpr auto kAnonymousHoldLimit = std::chrono::seconds(1);

bool try_take(std::uint32_t* word) {
  std::uint32_t expected = kFree;
  return __atomic_compare_exchange_n(word, &expected, kHeld, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

std::int32_t this_process() { return static_cast<std::int32_t>(getpid()); }

// Only one waiter can swap the owner word from what it saw to itself, so two waiters
// never both take over the same abandoned lock.
bool claim_from(SharedBlock& block, std::int32_t seen_owner) {
  return __atomic_compare_exchange_n(&block.lock_owner, &seen_owner, this_process(), false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST);
}

bool still_held(SharedBlock& block) { return __atomic_load_n(&block.lock, __ATOMIC_SEQ_CST) == kHeld; }

// The lock stays held (its word at 0); only its owner changes.
bool take_over_if_abandoned(SharedBlock& block, Clock::duration waited) {
  std::int32_t owner = __atomic_load_n(&block.lock_owner, __ATOMIC_SEQ_CST);
  if (owner != 0) {
    if (process_alive(owner) || !claim_from(block, owner)) return false;
    report_line("IOshare: verrou repris au processus " + std::to_string(owner) + " disparu");
    return true;
  }
  if (waited < kAnonymousHoldLimit || !still_held(block) || !claim_from(block, 0)) return false;
  if (!still_held(block)) {
    // Released meanwhile: the claim is undone and the lock taken the ordinary way.
    __atomic_store_n(&block.lock_owner, 0, __ATOMIC_SEQ_CST);
    return false;
  }
  report_line("IOshare: verrou repris, tenu plus d'une seconde par un processus inconnu");
  return true;
}

}  // namespace

void take_lock(SharedBlock& block) {
  const Clock::time_point start = Clock::now();
  while (!try_take(&block.lock)) {
    // Registering as a waiter before sleeping, with the release storing the word before
    // reading the count, means either the releaser sees us and wakes us, or our wait
    // sees the word already free and returns at once.
    __atomic_add_fetch(&block.lock_waiters, 1, __ATOMIC_SEQ_CST);
    wait_while_equal(&block.lock, kHeld, kOwnerCheckMs);
    __atomic_sub_fetch(&block.lock_waiters, 1, __ATOMIC_SEQ_CST);
    const Clock::duration waited = Clock::now() - start;
    if (waited >= std::chrono::milliseconds(kOwnerCheckMs) && take_over_if_abandoned(block, waited)) return;
  }
  __atomic_store_n(&block.lock_owner, this_process(), __ATOMIC_SEQ_CST);
}

void release_lock(SharedBlock& block) {
  __atomic_store_n(&block.lock, kFree, __ATOMIC_SEQ_CST);
  // Cleared only while it still names this process: the next holder may already have
  // recorded itself. Until then a waiter sees a live owner and keeps waiting.
  std::int32_t me = this_process();
  __atomic_compare_exchange_n(&block.lock_owner, &me, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  if (__atomic_load_n(&block.lock_waiters, __ATOMIC_SEQ_CST) != 0) wake_one(&block.lock);
}

}  // namespace ioshare
