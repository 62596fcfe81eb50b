// The block's lock between processes hammering it at the same time, some of them
// stopped at the worst moment or dead with their PID left in the owner word.
#include <gtest/gtest.h>

#include "eventually.h"
#include "block_fixture.h"
#include "block_lock.h"

#include "process_watch.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kRounds = 1000000;

// Each child waits until both have arrived, so they really run at once, then counts
// under the lock with a plain read and a later write, a window that a missing lock
// would let the other process fall into.
[[noreturn]] void count_under_lock(ioshare::SharedBlock& block) {
  __atomic_add_fetch(&block.input_values[1], 1, __ATOMIC_SEQ_CST);
  while (__atomic_load_n(&block.input_values[1], __ATOMIC_SEQ_CST) < 2) {
  }
  volatile std::int32_t* counter = &block.input_values[0];
  for (int i = 0; i < kRounds; ++i) {
    ioshare::LockGuard guard(block);
    std::int32_t seen = *counter;
    for (volatile int pause = 0; pause < 20; pause = pause + 1) {
    }
    *counter = seen + 1;
  }
  _exit(0);
}

// Waits for a child; kills it and fails instead of hanging when it runs too long.
int wait_with_watchdog(pid_t child, double seconds) {
  int raw = 0;
  if (!testsupport::eventually([&] { return waitpid(child, &raw, WNOHANG) != 0; }, seconds)) {
    kill(child, SIGKILL);
    waitpid(child, &raw, 0);
    ADD_FAILURE() << "child " << child << " hung";
    return -1;
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(BlockLock, TwoProcessesLoseNoIncrement) {
  PublishedBlock block({"counter", "arrived"}, {"X"});
  ioshare::SharedBlock& raw = block.raw();

  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) count_under_lock(raw);
  }
  for (pid_t child : children) EXPECT_EQ(wait_with_watchdog(child, 120), 0);

  EXPECT_EQ(raw.input_values[0], 2 * kRounds);
  EXPECT_EQ(raw.lock, 1u) << "left free";
  EXPECT_EQ(raw.lock_waiters, 0u);
}

// Where a process of the referee's watch stands.
enum Phase : int { kOutside, kTaking, kInside };

// Bookkeeping shared by the test and its children, outside the block so that the lock's
// own words are the only ones they contend for.
struct Referee {
  std::atomic<int> arrived;
  std::atomic<int> occupants;  // processes inside their hold
  std::atomic<int> overlaps;   // entries that found another process inside
  std::atomic<int> finish;
  std::atomic<int> phase[2];
  std::atomic<long> rounds[2];
};

// Memory shared with the children forked after it.
template <class T> class SharedWithChildren {
 public:
  SharedWithChildren() {
    void* memory = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) shared_ = new (memory) T{};
  }
  ~SharedWithChildren() {
    if (shared_ != nullptr) munmap(shared_, sizeof(T));
  }
  SharedWithChildren(const SharedWithChildren&) = delete;
  SharedWithChildren& operator=(const SharedWithChildren&) = delete;
  T& operator*() { return *shared_; }
  T* operator->() { return shared_; }
  bool ready() const { return shared_ != nullptr; }

 private:
  T* shared_ = nullptr;
};

void spin(int turns) {
  for (volatile int pause = 0; pause < turns; pause = pause + 1) {
  }
}

// Inside long enough that a second process entering meanwhile is seen.
void hold(Referee& referee, int me) {
  referee.phase[me] = kInside;
  if (referee.occupants.fetch_add(1) != 0) ++referee.overlaps;
  spin(300);
  referee.occupants.fetch_sub(1);
}

void arrive(Referee& referee) {
  referee.arrived.fetch_add(1);
  while (referee.arrived.load() < 2) {
  }
}

[[noreturn]] void recording_rounds(ioshare::SharedBlock& block, Referee& referee, int me) {
  arrive(referee);
  while (!referee.finish) {
    referee.phase[me] = kTaking;
    ioshare::take_lock(block);
    hold(referee, me);
    referee.phase[me] = kOutside;
    ioshare::release_lock(block);
    ++referee.rounds[me];
    spin(100);
  }
  _exit(0);
}

// As a controller in another language may do: the compare-and-swap and the futex calls
// only, never a word in the owner slot, and no take-over of its own.
[[noreturn]] void non_recording_rounds(ioshare::SharedBlock& block, Referee& referee, int me) {
  arrive(referee);
  while (!referee.finish) {
    referee.phase[me] = kTaking;
    std::uint32_t expected = 1;
    while (!__atomic_compare_exchange_n(&block.lock, &expected, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      expected = 1;
      __atomic_add_fetch(&block.lock_waiters, 1, __ATOMIC_SEQ_CST);
      ioshare::wait_while_equal(&block.lock, 0, 100);
      __atomic_sub_fetch(&block.lock_waiters, 1, __ATOMIC_SEQ_CST);
    }
    hold(referee, me);
    referee.phase[me] = kOutside;
    __atomic_store_n(&block.lock, 1, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&block.lock_waiters, __ATOMIC_SEQ_CST) != 0) ioshare::wake_one(&block.lock);
    ++referee.rounds[me];
    spin(100);
  }
  _exit(0);
}

constexpr int kRecording = 0;
constexpr int kNonRecording = 1;
constexpr long kRoundsAfterTheStop = 10000;

struct StopCase {
  const char* label;
  int stopped;  // kRecording or kNonRecording
  Phase where;
  // The other process is held inside its hold while the stopped one goes on, so that
  // the latter meets a fresh hold as it wakes up.
  bool meets_a_fresh_hold;
};

// Stops `child` once `placed` holds, checked again once it is stopped.
template <class Placed> bool stop_where(pid_t child, Placed placed) {
  for (int attempt = 0; attempt < 10000; ++attempt) {
    if (!testsupport::eventually(placed, 10, std::chrono::milliseconds(0))) return false;
    kill(child, SIGSTOP);
    // Stopped once its state shows 'T'; only then is where it stands for good.
    testsupport::eventually([&] { return ioshare::process_stopped(child); }, 5, std::chrono::milliseconds(1));
    if (placed()) return true;
    kill(child, SIGCONT);
  }
  return false;
}

// Stops process `who` at `where`; a process taking the lock is stopped only once it is
// counted among the lock's waiters, deep in its wait.
bool stop_at(pid_t child, Referee& referee, const ioshare::SharedBlock& block, int who, Phase where) {
  return stop_where(child, [&] {
    if (referee.phase[who] != where) return false;
    return where != kTaking ||
           (__atomic_load_n(&block.lock_waiters, __ATOMIC_SEQ_CST) > 0 && referee.phase[1 - who] != kTaking);
  });
}

// A process stopped for 1.5 s, then both going on: a waiter that counted the stop as
// time the lock was held by nobody known would take over a fresh hold of the other.
// (The non-recording one stopped inside its hold is the one case where the take-over
// is meant: it did hold the lock for more than a second unknown.)
TEST(BlockLock, RecordingAndNonRecordingProcessesStayExclusiveAfterAStop) {
  const StopCase cases[] = {
      {"recording process stopped while it waits for the lock", kRecording, kTaking, true},
      {"recording process stopped inside its hold", kRecording, kInside, false},
      {"non-recording process stopped outside its hold", kNonRecording, kOutside, false},
  };
  for (const StopCase& c : cases) {
    PublishedBlock block({"a"}, {"X"});
    ioshare::SharedBlock& raw = block.raw();
    SharedWithChildren<Referee> referee;
    ASSERT_TRUE(referee.ready());
    testing::internal::CaptureStderr();
    pid_t children[2];
    for (int who : {kRecording, kNonRecording}) {
      children[who] = fork();
      ASSERT_GE(children[who], 0);
      if (children[who] == 0) {
        if (who == kRecording) recording_rounds(raw, *referee, who);
        non_recording_rounds(raw, *referee, who);
      }
    }
    const bool warmed = testsupport::eventually([&] { return referee->rounds[0] > 1000 && referee->rounds[1] > 1000; }, 60);
    bool stopped = warmed && stop_at(children[c.stopped], *referee, raw, c.stopped, c.where);
    if (stopped) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      const int other = 1 - c.stopped;
      const bool other_held = c.meets_a_fresh_hold && stop_at(children[other], *referee, raw, other, kInside);
      stopped = other_held || !c.meets_a_fresh_hold;
      kill(children[c.stopped], SIGCONT);
      if (other_held) {
        // Far less than the second that would make it a hold by nobody known.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(children[other], SIGCONT);
      }
    }
    const long after[2] = {referee->rounds[0], referee->rounds[1]};
    const bool ran_on = testsupport::eventually([&] {
      return referee->rounds[0] >= after[0] + kRoundsAfterTheStop && referee->rounds[1] >= after[1] + kRoundsAfterTheStop;
    }, 120);
    referee->finish = 1;
    for (pid_t child : children) EXPECT_EQ(wait_with_watchdog(child, 30), 0) << c.label;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(warmed && stopped) << c.label;
    EXPECT_TRUE(ran_on) << c.label << ": rounds " << referee->rounds[0] << " and " << referee->rounds[1];
    EXPECT_EQ(referee->overlaps, 0) << c.label << "\n" << err;
    EXPECT_EQ(err, "") << c.label;
    EXPECT_EQ(raw.lock, 1u) << c.label << ": left free";
  }
}

// A child that takes the lock, says so, and keeps it until the test lets it go.
pid_t start_taker(ioshare::SharedBlock& block, std::atomic<int>& inside, std::atomic<int>& let_go) {
  pid_t taker = fork();
  if (taker == 0) {
    ioshare::take_lock(block);
    inside = 1;
    while (!let_go) usleep(1000);
    inside = 0;
    ioshare::release_lock(block);
    _exit(0);
  }
  return taker;
}

pid_t reaped_process() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// The owner word names a process that died after freeing the word (between the two
// stores of its release): the waiter must take the free lock the ordinary way, so that
// a third process that comes next waits for it instead of entering alongside, and the
// waiter's release frees its own hold only.
TEST(BlockLock, DeadOwnerOverAFreeWordIsNoHoldToTakeOver) {
  PublishedBlock block({"a"}, {"X"});
  ioshare::SharedBlock& raw = block.raw();
  struct Flags {
    std::atomic<int> waiter_inside, waiter_let_go, third_inside, third_let_go;
  };
  SharedWithChildren<Flags> shared;
  ASSERT_TRUE(shared.ready());
  Flags& flags = *shared;
  testing::internal::CaptureStderr();

  ioshare::take_lock(raw);  // this process holds it, alive, while the waiter starts
  const pid_t waiter = start_taker(raw, flags.waiter_inside, flags.waiter_let_go);
  ASSERT_TRUE(testsupport::eventually([&] { return __atomic_load_n(&raw.lock_waiters, __ATOMIC_SEQ_CST) == 1; }, 10));
  // Long enough a wait that the waiter looks at the owner word on its next wake-up.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Stopped while the state changes, so that it sees only the state after.
  kill(waiter, SIGSTOP);
  ASSERT_TRUE(testsupport::eventually([&] { return ioshare::process_stopped(waiter); }, 5));
  const pid_t dead = reaped_process();
  __atomic_store_n(&raw.lock, 1u, __ATOMIC_SEQ_CST);
  __atomic_store_n(&raw.lock_owner, dead, __ATOMIC_SEQ_CST);
  kill(waiter, SIGCONT);
  const bool waiter_entered = testsupport::eventually([&] { return flags.waiter_inside == 1; }, 10);

  const pid_t third = start_taker(raw, flags.third_inside, flags.third_let_go);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const bool entered_alongside = flags.third_inside == 1;
  flags.waiter_let_go = 1;
  const int waiter_status = wait_with_watchdog(waiter, 10);
  const bool third_entered = testsupport::eventually([&] { return flags.third_inside == 1; }, 10);
  const std::uint32_t word_while_third_holds = __atomic_load_n(&raw.lock, __ATOMIC_SEQ_CST);
  flags.third_let_go = 1;
  const int third_status = wait_with_watchdog(third, 10);
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(waiter_entered) << err;
  EXPECT_FALSE(entered_alongside) << "the third process entered while the waiter held the lock\n" << err;
  EXPECT_EQ(waiter_status, 0);
  EXPECT_TRUE(third_entered);
  EXPECT_EQ(word_while_third_holds, 0u) << "the waiter's release freed the third process's hold";
  EXPECT_EQ(third_status, 0);
  EXPECT_EQ(err, "") << "the free lock was taken, not taken over";
  EXPECT_EQ(raw.lock, 1u);
}

}  // namespace
