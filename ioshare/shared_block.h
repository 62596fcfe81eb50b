// The shared block, byte for byte, as both sides of the link and any other
// controller see it. All integers are 32-bit, native (little-endian) byte order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ioshare {

constexpr int kMaxSignals = 41;      // name slots per direction
constexpr int kValueSlots = 50;      // value slots per direction (only 41 can be named)
constexpr int kNameSlotSize = 50;    // 49 bytes of name and the terminating NUL
constexpr std::size_t kSegmentSize = 4533;  // the block plus the spare byte that ends it

struct SharedBlock {
  // Published input cycles: 0 at publication, +1 per cycle, -1 once the simulator ended.
  std::int32_t input_clock;
  // Zeroed by a controller when it attaches (an observer leaves it), +1 per outputs_refresh.
  std::int32_t output_clock;
  // Process-shared binary lock: 1 free, 0 held. A fresh segment is zero-filled, so
  // the lock is held while the server fills the block.
  std::uint32_t lock;
  // Number of processes waiting for the lock, so that a release wakes only when needed.
  std::uint32_t lock_waiters;
  // PID of the process holding the lock, 0 when free or unknown: a waiter takes the
  // lock over from a holder that died inside its critical section.
  std::int32_t lock_owner;
  // Number of processes sleeping until the input clock moves, so that a publish wakes
  // only when needed.
  std::uint32_t cycle_waiters;
  std::int32_t input_count;
  std::int32_t output_count;
  std::int32_t input_values[kValueSlots];
  std::int32_t output_values[kValueSlots];
  char input_names[kMaxSignals][kNameSlotSize];
  // Followed in the segment by the lockstep byte, at offset 4532 (see lockstep_byte).
  char output_names[kMaxSignals][kNameSlotSize];
};

// The segment's last byte, outside the struct so that no padding follows it: 1 when
// the controller asks the simulator to wait for its answer to every cycle.
inline std::uint8_t* lockstep_byte(SharedBlock& block) {
  return reinterpret_cast<std::uint8_t*>(&block) + kSegmentSize - 1;
}

// Bumped by every take of the lock through this library, so that a waiter can tell a
// new hold from the one it has been watching even when it never saw the lock free. It
// lives in the last input value slot, which no signal can have (at most 41 are named):
// every published offset stays where it was.
inline std::uint32_t* lock_take_count(SharedBlock& block) {
  return reinterpret_cast<std::uint32_t*>(&block.input_values[kValueSlots - 1]);
}
constexpr std::size_t kLockTakeCountOffset = 228;

inline bool lockstep_requested(const SharedBlock& block) {
  const auto* byte = reinterpret_cast<const std::uint8_t*>(&block) + kSegmentSize - 1;
  return __atomic_load_n(byte, __ATOMIC_ACQUIRE) == 1;
}

// Slot 41 of the output values, which no output can name (at most 41 are published):
// the input clock of the cycle that the controller's last outputs_refresh answers, stored
// before the output clock moves. 0, never a cycle, from a controller that does not say:
// in lockstep any move of its output clock then counts as the answer.
constexpr int kAnsweredCycleSlot = kMaxSignals;

inline std::int32_t& answered_cycle(SharedBlock& block) { return block.output_values[kAnsweredCycleSlot]; }
inline const std::int32_t& answered_cycle(const SharedBlock& block) {
  return block.output_values[kAnsweredCycleSlot];
}

// The input clock after `clock`: it wraps from the largest value back to 1, never to 0
// (publication) or a negative value (the end); an ended block stays ended.
constexpr std::int32_t next_input_clock(std::int32_t clock) {
  if (clock < 0) return clock;
  return clock == INT32_MAX ? 1 : clock + 1;
}

// Controllers written in other languages rely on these offsets.
static_assert(offsetof(SharedBlock, input_clock) == 0);
static_assert(offsetof(SharedBlock, output_clock) == 4);
static_assert(offsetof(SharedBlock, lock) == 8);
static_assert(offsetof(SharedBlock, lock_waiters) == 12);
static_assert(offsetof(SharedBlock, lock_owner) == 16);
static_assert(offsetof(SharedBlock, cycle_waiters) == 20);
static_assert(offsetof(SharedBlock, input_count) == 24);
static_assert(offsetof(SharedBlock, output_count) == 28);
static_assert(offsetof(SharedBlock, input_values) == 32);
static_assert(offsetof(SharedBlock, output_values) == 232);
static_assert(offsetof(SharedBlock, input_values) + sizeof(std::int32_t) * (kValueSlots - 1) == kLockTakeCountOffset);
static_assert(kValueSlots - 1 >= kMaxSignals, "the take count is in a slot no signal can have");
static_assert(offsetof(SharedBlock, input_names) == 432);
static_assert(offsetof(SharedBlock, output_names) == 2482);
static_assert(offsetof(SharedBlock, output_values) + 4 * kAnsweredCycleSlot == 396);
static_assert(sizeof(SharedBlock) + 1 == kSegmentSize, "the lockstep byte ends the segment");

}  // namespace ioshare
