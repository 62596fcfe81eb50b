#include "block_lock.h"

#include "process_watch.h"

#include <chrono>
#include <string>
#include <unistd.h>

namespace ioshare {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kFree = 1;
constexpr std::uint32_t kHeld = 0;
// A waiter looks at the holder every this often.
constexpr int kLookEveryMs = 100;
// A lock held this long by nobody known is abandoned: its holder died between taking it
// and recording itself, or does not record itself and was stopped inside.
constexpr auto kAnonymousHoldLimit = std::chrono::seconds(1);
// Two looks further apart than this did not watch one hold: the waiter was stopped or
// starved meanwhile, and the lock may have changed hands unseen.
constexpr auto kLookGap = std::chrono::milliseconds(300);
// A wait this long is told to the waiter's owner, once.
constexpr auto kLongWait = std::chrono::seconds(2);

std::int32_t this_process() { return static_cast<std::int32_t>(getpid()); }

std::int32_t owner_of(SharedBlock& block) { return __atomic_load_n(&block.lock_owner, __ATOMIC_SEQ_CST); }

std::uint32_t takes_of(SharedBlock& block) { return __atomic_load_n(lock_take_count(block), __ATOMIC_SEQ_CST); }

bool still_held(SharedBlock& block) { return __atomic_load_n(&block.lock, __ATOMIC_SEQ_CST) == kHeld; }

bool swap_owner(SharedBlock& block, std::int32_t from, std::int32_t to) {
  return __atomic_compare_exchange_n(&block.lock_owner, &from, to, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

bool try_take(SharedBlock& block) {
  std::uint32_t expected = kFree;
  if (!__atomic_compare_exchange_n(&block.lock, &expected, kHeld, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
    return false;
  // Counted before the owner is recorded: a waiter that saw the old count knows this
  // hold is not the one it was watching, even before the owner word names it.
  __atomic_add_fetch(lock_take_count(block), 1, __ATOMIC_SEQ_CST);
  __atomic_store_n(&block.lock_owner, this_process(), __ATOMIC_SEQ_CST);
  return true;
}

// Registering as a waiter before sleeping, with the release storing the word before
// reading the count, means either the releaser sees us and wakes us, or our wait sees
// the word already free and returns at once.
WaitEnd sleep_while_held(SharedBlock& block) {
  __atomic_add_fetch(&block.lock_waiters, 1, __ATOMIC_SEQ_CST);
  WaitEnd end = wait_while_equal(&block.lock, kHeld, kLookEveryMs);
  __atomic_sub_fetch(&block.lock_waiters, 1, __ATOMIC_SEQ_CST);
  return end;
}

// What one look at the held lock saw.
struct Look {
  Clock::time_point at;
  std::int32_t owner;
  std::uint32_t takes;
};

// One waiter's watch over the hold that keeps it waiting, from look to look.
class HoldWatch {
 public:
  explicit HoldWatch(SharedBlock& block) : block_(block) {}

  // After a sleep that did not end with the lock taken: true when this waiter has taken
  // the lock over, the word left held and the owner word naming it.
  bool take_over_if_abandoned(WaitEnd sleep) {
    const Look now{Clock::now(), owner_of(block_), takes_of(block_)};
    // A wake means the lock was freed: whatever holds it now is a new hold.
    const bool same_hold = looked_ && sleep != WaitEnd::woken && now.at - last_.at <= kLookGap &&
                           now.owner == last_.owner && now.takes == last_.takes;
    looked_ = true;
    last_ = now;
    if (!same_hold) anonymous_since_ = now.at;
    const Liveness owner = liveness(now.owner);
    if (owner == Liveness::alive) return false;
    if (owner == Liveness::dead)
      return claim(now, "IOshare: verrou repris au processus " + std::to_string(now.owner) + " disparu");
    if (now.at - anonymous_since_ < kAnonymousHoldLimit) return false;
    return claim(now, "IOshare: verrou repris, tenu plus d'une seconde par un processus inconnu");
  }

  LockHolder holder() {
    const std::int32_t pid = owner_of(block_);
    if (liveness(pid) != Liveness::alive) return LockHolder{pid, LockHolder::State::unknown};
    return LockHolder{pid, process_stopped(pid) ? LockHolder::State::stopped : LockHolder::State::running};
  }

 private:
  Liveness liveness(std::int32_t owner) {
    if (owner == 0) return Liveness::unknown;
    if (segment_ == kNotLookedFor) segment_ = segment_at(&block_);
    return attached_process_liveness(owner, segment_);
  }

  // Only one waiter can swap the owner word from what it saw to itself, so two waiters
  // never both take over the same hold. The hold must still be the one looked at once
  // the owner word is ours: if the word was freed meanwhile (an owner that died between
  // freeing it and clearing the owner word) or taken anew (the count moved), the claim
  // is undone and the lock taken the ordinary way. (Only a release by other code, which
  // frees the word before clearing the owner word, leaves a dead owner over a free
  // word; a taker caught between its compare-and-swap and its count at the very
  // instant of this check is then the one case the count cannot tell.)
  bool claim(const Look& look, const std::string& report) {
    if (!swap_owner(block_, look.owner, this_process())) return false;
    if (still_held(block_) && takes_of(block_) == look.takes) {
      report_line(report);
      return true;
    }
    swap_owner(block_, this_process(), 0);
    return false;
  }

  SharedBlock& block_;
  static constexpr int kNotLookedFor = -2;
  int segment_ = kNotLookedFor;  // the segment of the block, found when first needed
  bool looked_ = false;
  Look last_{};
  // When this waiter began its continuous watch of the current hold: a hold with no
  // live holder known is abandoned once watched that long.
  Clock::time_point anonymous_since_{};
};

}  // namespace

void take_lock(SharedBlock& block) { take_lock(block, LockWait{}); }

bool take_lock(SharedBlock& block, const LockWait& wait) {
  if (try_take(block)) return true;
  HoldWatch watch(block);
  const Clock::time_point long_wait = Clock::now() + kLongWait;
  bool told = false;
  for (;;) {
    if (wait.give_up && wait.give_up()) return false;
    const WaitEnd sleep = sleep_while_held(block);
    // After any wake-up the lock is first taken the ordinary way, if it is free.
    if (try_take(block) || watch.take_over_if_abandoned(sleep)) return true;
    if (!told && wait.on_long_wait && Clock::now() >= long_wait) {
      told = true;
      wait.on_long_wait(watch.holder());
    }
  }
}

void release_lock(SharedBlock& block) {
  // The owner word is cleared before the word is freed, so that this library never
  // leaves a PID recorded over a free lock: a dead owner seen by a waiter still holds.
  // Cleared only while it names this process: a waiter may have taken the hold over.
  swap_owner(block, this_process(), 0);
  __atomic_store_n(&block.lock, kFree, __ATOMIC_SEQ_CST);
  if (__atomic_load_n(&block.lock_waiters, __ATOMIC_SEQ_CST) != 0) wake_one(&block.lock);
}

}  // namespace ioshare
