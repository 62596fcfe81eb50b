#include "IOshare.h"

#include "block_lock.h"
#include "process_watch.h"

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

using ioshare::LockGuard;
using ioshare::SharedBlock;

namespace {

const char kShareError[] = "IOshare: erreur sur partage memoire";

// Reports a fatal error of the link: its lines, an empty line, exit status 1.
[[noreturn]] void fail(const std::string& detail) {
  std::cerr << kShareError << "\n" << detail << "\n\n";
  std::cerr.flush();
  std::exit(1);
}

// The name slots bound every published name: beyond them the server would write
// outside the block, so such a list is refused before anything is created.
void check_names_fit(const std::list<std::string>& names, const char* direction) {
  if (names.size() > static_cast<std::size_t>(ioshare::kMaxSignals))
    fail(std::string("trop de noms d'") + direction + ": " + std::to_string(names.size()) + " (" +
         std::to_string(ioshare::kMaxSignals) + " au plus)");
  for (const std::string& name : names)
    if (name.size() >= static_cast<std::size_t>(ioshare::kNameSlotSize))
      fail(std::string("nom d'") + direction + " trop long (" + std::to_string(ioshare::kNameSlotSize - 1) +
           " octets au plus): " + name);
}

int create_segment() {
  int ident = shmget(IPC_PRIVATE, ioshare::kSegmentSize, 0600);
  if (ident == 0) {
    // A client reads the identifier 0 as "no identifier": publish another segment.
    int replacement = shmget(IPC_PRIVATE, ioshare::kSegmentSize, 0600);
    shmctl(0, IPC_RMID, nullptr);
    ident = replacement;
  }
  return ident;
}

void publish_names(const std::list<std::string>& names, std::int32_t* values, char (*slots)[ioshare::kNameSlotSize]) {
  int i = 0;
  for (const std::string& name : names) {
    values[i] = 0;
    std::memcpy(slots[i], name.c_str(), name.size() + 1);
    ++i;
  }
}

std::int32_t load(const std::int32_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }
void store(std::int32_t& word, std::int32_t value) { __atomic_store_n(&word, value, __ATOMIC_RELEASE); }

// A slot matches when its text up to the NUL equals the name exactly. The slot is read
// at most to its own end, whatever another program left in it.
bool slot_matches(const char* slot, const std::string& name) {
  std::size_t length = strnlen(slot, ioshare::kNameSlotSize);
  return length == name.size() && std::memcmp(slot, name.data(), length) == 0;
}

bool valid_count(std::int32_t count) { return count >= 0 && count <= ioshare::kMaxSignals; }

std::vector<std::string> slot_names(const char (*slots)[ioshare::kNameSlotSize], int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.emplace_back(slots[i], strnlen(slots[i], ioshare::kNameSlotSize));
  return names;
}

using Clock = std::chrono::steady_clock;

// A controller in lockstep that leaves a cycle unanswered this long is let go.
constexpr auto kAnswerLimit = std::chrono::milliseconds(1000);
// A simulator whose clock stood still this long is asked whether it still lives.
constexpr auto kSilenceLimit = std::chrono::seconds(1);
// How long a waiting client sleeps at most before it looks at the simulator again.
constexpr int kWaitSliceMs = 250;
// How long the line waiting for an answer sleeps at most before it looks whether the
// controller is still attached and still asks to be waited for.
constexpr int kAnswerSliceMs = 2;
// Recorded as the cycle answered by a controller that has copied none: never a cycle,
// and not 0, which would let any move of the output clock count.
constexpr std::int32_t kNoCycleCopied = -1;

const void* futex_word(const std::int32_t& word) { return &word; }

// "1 s", "2.5 s": how the answer limit is said.
std::string limit_text(std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
}

// Rounded up, so that a wait never ends before its deadline.
long long milliseconds_until(Clock::time_point deadline) {
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

std::uint32_t as_futex_value(std::int32_t value) { return static_cast<std::uint32_t>(value); }

void report_lock_holder(const ioshare::LockHolder& holder) {
  using State = ioshare::LockHolder::State;
  std::string who = "un processus inconnu";
  if (holder.pid != 0) {
    const char* state = holder.state == State::stopped   ? " (arrete)"
                        : holder.state == State::running ? " (actif)"
                                                         : " (inconnu ici)";
    who = "le processus " + std::to_string(holder.pid) + state;
  }
  ioshare::report_line("IOshare: verrou tenu par " + who + ", la ligne attend");
}


}  // namespace

bool ioshare::parse_ident(const char* text, int& ident) {
  if (text == nullptr || *text < '0' || *text > '9') return false;  // no sign, no blank
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || value <= 0 || value > INT_MAX) return false;
  ident = static_cast<int>(value);
  return true;
}

IOsharemem_server::IOsharemem_server(std::list<std::string>& input_names, std::list<std::string>& output_names)
    : ident(-1),
      block(nullptr),
      published_inputs(0),
      published_outputs(0),
      inputs{},
      cycle(0),
      in_lock(0),
      controller_attached(false),
      departed_controller(0),
      unpaced(false),
      unanswered_clock(0),
      answer_limit(kAnswerLimit) {
  check_names_fit(input_names, "entree");
  check_names_fit(output_names, "sortie");
  ident = create_segment();
  if (ident < 0) fail("shmat() serveur refuse pour ident mem=" + std::to_string(ident));
  void* address = shmat(ident, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    // Nobody can ever attach a segment whose identifier was never handed out.
    shmctl(ident, IPC_RMID, nullptr);
    fail("shmat() serveur refuse pour ident mem=" + std::to_string(ident));
  }
  block = static_cast<SharedBlock*>(address);
  published_inputs = static_cast<int>(input_names.size());
  published_outputs = static_cast<int>(output_names.size());
  // The fresh segment is zero-filled: the lock reads as held until the block is published.
  block->input_count = published_inputs;
  block->output_count = published_outputs;
  publish_names(input_names, block->input_values, block->input_names);
  publish_names(output_names, block->output_values, block->output_names);
  store(block->input_clock, cycle);
  ioshare::release_lock(*block);
}

int IOsharemem_server::memory_ident() { return ident; }

void IOsharemem_server::setreset_input(int index, int value) {
  if (index < 0 || index >= published_inputs) return;
  inputs[index] = value;
}

void IOsharemem_server::set_answer_limit(std::chrono::milliseconds limit) { answer_limit = limit; }

bool IOsharemem_server::controller_attached_now() {
  watch_controller();
  return controller_attached;
}

bool IOsharemem_server::lockstep_asked() const { return ioshare::lockstep_requested(*block); }

void IOsharemem_server::give_up_lock_wait_when(std::function<bool()> check) { lock_wait_check = std::move(check); }

// A line kept waiting says once who keeps it, and still ends when its owner asks.
ioshare::LockWait IOsharemem_server::line_lock_wait() const {
  return ioshare::LockWait{report_lock_holder, lock_wait_check};
}

void IOsharemem_server::inputs_go() {
  const std::int32_t clock_before_publish = load(block->output_clock);
  if (!publish_cycle()) return;
  if (__atomic_load_n(&block->cycle_waiters, __ATOMIC_SEQ_CST) != 0) ioshare::wake_all(futex_word(block->input_clock));
  watch_controller();
  if (controller_attached && ioshare::lockstep_requested(*block)) await_answer(clock_before_publish);
}

// One hold of the lock for the whole cycle: a copy taken under it holds the inputs of one
// cycle and that cycle's number, never part of the next. False, nothing published, when
// the line gave up waiting for the lock.
bool IOsharemem_server::publish_cycle() {
  in_lock = 1;
  {
    LockGuard guard(*block, line_lock_wait());
    if (!guard.held()) {
      in_lock = 0;
      return false;
    }
    cycle = ioshare::next_input_clock(cycle);
    for (int i = 0; i < published_inputs; ++i) store(block->input_values[i], inputs[i]);
    // Sequentially consistent, as the waiter's count and its sleep are: either this
    // publish sees the waiter counted and wakes it, or its sleep sees the new clock.
    __atomic_store_n(&block->input_clock, cycle, __ATOMIC_SEQ_CST);
  }
  in_lock = 0;
  return true;
}

// The server's own attachment is one; any beyond it is a controller. A controller
// that came and went between two looks (while the line waited for the lock it held)
// is known by the system's record of the last process that attached or detached.
void IOsharemem_server::watch_controller() {
  shmid_ds status{};
  if (shmctl(ident, IPC_STAT, &status) != 0) return;
  const bool attached_now = status.shm_nattch > 1;
  const bool came_and_went = status.shm_lpid != getpid() && status.shm_lpid != departed_controller;
  if (!attached_now && (controller_attached || came_and_went)) {
    ioshare::report_line("IOshare: le controleur s'est detache du bloc (ident mem=" + std::to_string(ident) +
                         "), la ligne continue sans lui");
    departed_controller = status.shm_lpid;
    // Its lockstep request and its last answer leave with it: the next controller asks
    // for its own, and may be one that does not say which cycle it answers.
    __atomic_store_n(ioshare::lockstep_byte(*block), 0, __ATOMIC_RELEASE);
    store(ioshare::answered_cycle(*block), 0);
    unpaced = false;
  }
  controller_attached = attached_now;
}

// A controller that leaves, or stops asking for lockstep, is not waited for any longer.
void IOsharemem_server::await_answer(std::int32_t clock_before_publish) {
  if (unpaced) {
    if (load(block->output_clock) == unanswered_clock) return;
    unpaced = false;  // it answers again: this cycle's answer is awaited as usual
  }
  const Clock::time_point deadline = Clock::now() + answer_limit;
  for (;;) {
    // Read before the answer is looked for: an answer that comes after the look has
    // moved the clock, and the sleep below returns at once.
    const std::int32_t seen_clock = load(block->output_clock);
    if (answered(clock_before_publish)) return;
    watch_controller();
    if (!controller_attached || !ioshare::lockstep_requested(*block)) return;
    const long long left = milliseconds_until(deadline);
    if (left <= 0) {
      ioshare::report_line("IOshare: le controleur n'a pas repondu au cycle " + std::to_string(cycle) + " en " +
                           limit_text(answer_limit) + ", la ligne continue sans l'attendre");
      unpaced = true;
      unanswered_clock = seen_clock;
      return;
    }
    ioshare::wait_while_equal(futex_word(block->output_clock), as_futex_value(seen_clock),
                              static_cast<int>(std::min<long long>(left, kAnswerSliceMs)));
  }
}

// A controller that records the cycle it answers is heard only for the cycle published:
// an answer to an earlier one, come late, never stands for it. One that does not (0
// there, as a controller of another language may leave it) by any move of its clock.
bool IOsharemem_server::answered(std::int32_t clock_before_publish) {
  const std::int32_t answered_for = load(ioshare::answered_cycle(*block));
  if (answered_for == 0) return load(block->output_clock) != clock_before_publish;
  return answered_for == cycle;
}

int IOsharemem_server::input_value(int index) const {
  return index >= 0 && index < published_inputs ? inputs[index] : 0;
}

int IOsharemem_server::output_value(int index) {
  if (index < 0 || index >= published_outputs) return 0;
  return load(block->output_values[index]);
}

int IOsharemem_server::get_outputs_clock() {
  in_lock = 1;
  std::int32_t clock;
  {
    LockGuard guard(*block);
    clock = load(block->output_clock);
  }
  in_lock = 0;
  return clock;
}

void IOsharemem_server::sharing_terminate() {
  cycle = -1;
  store(block->input_clock, cycle);
  ioshare::wake_all(futex_word(block->input_clock));
}

void IOsharemem_server::mark_for_removal() { shmctl(ident, IPC_RMID, nullptr); }

// A signal that came while the lock was being taken, before it was held, frees the
// controller's hold instead: harmless, as the process ends and writes nothing more but
// the end of the clock.
void IOsharemem_server::release_lock_at_signal() {
  if (in_lock) ioshare::release_lock(*block);
}

IOsharemem_client::IOsharemem_client(Unattached, int ident_mem)
    : input_count(0),
      output_count(0),
      block(nullptr),
      segment_ident(ident_mem),
      last_clock(0),
      last_progress(Clock::now()),
      simulator_died(false) {}

IOsharemem_client::IOsharemem_client(int ident_mem) : IOsharemem_client(Unattached{}, ident_mem) {
  if (ident_mem == 0) fail("ident_mem ==0 !");
  std::cerr << "ident_mem=" << ident_mem << "\n";
  if (!attach_block(ioshare::attach_role::controller).empty())
    fail("shmat() client refuse pour ident mem=" + std::to_string(ident_mem));
}

std::unique_ptr<IOsharemem_client> IOsharemem_client::attach(int ident_mem, std::string& error,
                                                             ioshare::attach_role role) {
  if (ident_mem <= 0) {
    error = "identifiant de bloc invalide: " + std::to_string(ident_mem);
    return nullptr;
  }
  std::unique_ptr<IOsharemem_client> client(new IOsharemem_client(Unattached{}, ident_mem));
  std::string why = client->attach_block(role);
  if (!why.empty()) {
    error = "shmat() client refuse pour ident mem=" + std::to_string(ident_mem) + ": " + why;
    return nullptr;
  }
  return client;
}

// A segment too small for the block, or with impossible counts, is not a block:
// attaching to it would read past its end.
std::string IOsharemem_client::attach_block(ioshare::attach_role role) {
  shmid_ds status{};
  if (shmctl(segment_ident, IPC_STAT, &status) != 0) return std::strerror(errno);
  if (status.shm_segsz < ioshare::kSegmentSize)
    return "segment de " + std::to_string(status.shm_segsz) + " octets, " + std::to_string(ioshare::kSegmentSize) +
           " attendus";
  void* address = shmat(segment_ident, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) return std::strerror(errno);
  auto* attached = static_cast<SharedBlock*>(address);
  // Read once: the values checked are the values used, whatever a peer writes meanwhile.
  const std::int32_t inputs = load(attached->input_count);
  const std::int32_t outputs = load(attached->output_count);
  if (!valid_count(inputs) || !valid_count(outputs)) {
    shmdt(address);
    return "nombres de signaux hors de 0 a " + std::to_string(ioshare::kMaxSignals);
  }
  block = attached;
  if (role == ioshare::attach_role::controller) {
    // A fresh controller has answered no cycle yet.
    store(ioshare::answered_cycle(*block), 0);
    store(block->output_clock, 0);
  }
  input_count = inputs;
  output_count = outputs;
  input_names = slot_names(block->input_names, input_count);
  output_names = slot_names(block->output_names, output_count);
  snapshot.assign(input_count, 0);
  return "";
}

IOsharemem_client::~IOsharemem_client() { detach(); }

void IOsharemem_client::detach() {
  if (block != nullptr) shmdt(block);
  block = nullptr;
}

int IOsharemem_client::receive() {
  std::int32_t clock = load(block->input_clock);
  if (clock < 0) return -1;
  // Any other value than the one copied is a new cycle: the clock wraps back to 1.
  if (clock == last_clock) {
    usleep(10000);
    return simulator_gone() ? -1 : 0;
  }
  copy_snapshot();
  return 1;
}

int IOsharemem_client::wait_next_cycle(int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    const std::int32_t clock = load(block->input_clock);
    if (clock < 0) return -1;
    if (clock != last_clock) {
      copy_snapshot();
      return 1;
    }
    if (simulator_gone()) return -1;
    const long long left = milliseconds_until(deadline);
    if (left <= 0) return 0;
    // Counted before the clock is read again by the futex, so that a publish either sees
    // this waiter and wakes it, or the wait sees the new clock and returns at once.
    __atomic_add_fetch(&block->cycle_waiters, 1, __ATOMIC_SEQ_CST);
    ioshare::wait_while_equal(futex_word(block->input_clock), as_futex_value(clock),
                              static_cast<int>(std::min<long long>(left, kWaitSliceMs)));
    __atomic_sub_fetch(&block->cycle_waiters, 1, __ATOMIC_SEQ_CST);
  }
}

void IOsharemem_client::copy_snapshot() {
  LockGuard guard(*block);
  last_clock = load(block->input_clock);
  for (int i = 0; i < input_count; ++i) snapshot[i] = load(block->input_values[i]);
  last_progress = Clock::now();
}

// A simulator killed outright never stores -1: after a second without a cycle, the
// block's creator is looked for; once it has ended, the end is for good. The system
// gives the creator's PID in this namespace, 0 when the creator cannot be seen from
// here (another PID namespace sharing the segments): such a simulator is taken for
// gone only once this client is the last process attached, as a simulator keeps the
// block attached all its life.
bool IOsharemem_client::simulator_gone() {
  if (simulator_died) return true;
  if (Clock::now() - last_progress < kSilenceLimit) return false;
  shmid_ds status{};
  if (shmctl(segment_ident, IPC_STAT, &status) != 0) return simulator_died = true;
  const ioshare::Liveness creator = ioshare::process_liveness(status.shm_cpid);
  simulator_died = creator == ioshare::Liveness::dead || status.shm_nattch <= 1;
  return simulator_died;
}

bool IOsharemem_client::sharing_ended() const { return load(block->input_clock) < 0; }

int IOsharemem_client::input_is_set(const std::string& name) {
  int value = 0;
  for (int i = 0; i < input_count; ++i)
    if (slot_matches(block->input_names[i], name)) value = snapshot[i];
  return value;
}

void IOsharemem_client::setreset_output(const std::string& name, int value) {
  for (int i = 0; i < output_count; ++i)
    if (slot_matches(block->output_names[i], name)) store(block->output_values[i], value);
}

// The line may be waiting for this answer even when lockstep was just turned off: it
// is always woken.
void IOsharemem_client::outputs_refresh() {
  {
    LockGuard guard(*block);
    // Stored before the clock moves: a line that sees the move reads which cycle it answers.
    store(ioshare::answered_cycle(*block), last_clock > 0 ? last_clock : kNoCycleCopied);
    // Counted in unsigned arithmetic: it wraps instead of overflowing.
    store(block->output_clock, static_cast<std::int32_t>(as_futex_value(load(block->output_clock)) + 1u));
  }
  ioshare::wake_all(futex_word(block->output_clock));
}

void IOsharemem_client::request_lockstep(bool on) {
  __atomic_store_n(ioshare::lockstep_byte(*block), on ? 1 : 0, __ATOMIC_RELEASE);
}
