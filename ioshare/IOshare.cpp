#include "IOshare.h"

#include "block_lock.h"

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

}  // namespace

IOsharemem_server::IOsharemem_server(std::list<std::string>& input_names, std::list<std::string>& output_names)
    : ident(-1), block(nullptr), published_inputs(0), published_outputs(0), in_lock(0) {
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
  store(block->input_clock, 0);
  ioshare::release_lock(*block);
}

int IOsharemem_server::memory_ident() { return ident; }

void IOsharemem_server::setreset_input(int index, int value) {
  if (index < 0 || index >= published_inputs) return;
  in_lock = 1;
  {
    LockGuard guard(*block);
    store(block->input_values[index], value);
  }
  in_lock = 0;
}

void IOsharemem_server::inputs_go() {
  store(block->input_clock, ioshare::next_input_clock(load(block->input_clock)));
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

void IOsharemem_server::sharing_terminate() { store(block->input_clock, -1); }

void IOsharemem_server::mark_for_removal() { shmctl(ident, IPC_RMID, nullptr); }

// A signal that came while the lock was being taken, before it was held, frees the
// controller's hold instead: harmless, as the process ends and writes nothing more but
// the end of the clock.
void IOsharemem_server::release_lock_at_signal() {
  if (in_lock) ioshare::release_lock(*block);
}

IOsharemem_client::IOsharemem_client(int ident_mem)
    : input_count(0), output_count(0), block(nullptr), last_clock(0) {
  if (ident_mem == 0) fail("ident_mem ==0 !");
  std::cerr << "ident_mem=" << ident_mem << "\n";
  const std::string refused = "shmat() client refuse pour ident mem=" + std::to_string(ident_mem);
  // A segment too small for the block, or with impossible counts, is not a block:
  // attaching to it would read past its end.
  shmid_ds status{};
  if (shmctl(ident_mem, IPC_STAT, &status) != 0 || status.shm_segsz < ioshare::kSegmentSize) fail(refused);
  void* address = shmat(ident_mem, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) fail(refused);
  block = static_cast<SharedBlock*>(address);
  if (!valid_count(block->input_count) || !valid_count(block->output_count)) {
    shmdt(address);
    fail(refused);
  }
  store(block->output_clock, 0);
  input_count = block->input_count;
  output_count = block->output_count;
  snapshot.assign(input_count, 0);
}

int IOsharemem_client::receive() {
  std::int32_t clock = load(block->input_clock);
  if (clock < 0) return -1;
  // Any other value than the one copied is a new cycle: the clock wraps back to 1.
  if (clock == last_clock) {
    usleep(10000);
    return 0;
  }
  LockGuard guard(*block);
  last_clock = load(block->input_clock);
  for (int i = 0; i < input_count; ++i) snapshot[i] = load(block->input_values[i]);
  return 1;
}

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

void IOsharemem_client::outputs_refresh() {
  LockGuard guard(*block);
  store(block->output_clock, load(block->output_clock) + 1);
}
