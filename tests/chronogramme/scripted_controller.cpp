// A scripted controller for the recorder's tests: in lockstep, it answers a given
// number of cycles with outputs that each toggle at a pace of their own, and logs per
// cycle what it saw and what it wrote, then lets the line go on alone and waits for its
// end. Arguments: <log file> <exit status> <cycles> -automemlink <ident>.
//
// Log lines: "<cycle> <inputs> <outputs>", one character per signal in the block's
// order, as the recorder writes them; "fin" once the answered cycles are done.
#include "IOshare.h"
#include "shared_block.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/shm.h>

namespace {

// A line that stops cycling (a failing test) must not leave this process behind.
constexpr int kGiveUpMs = 30000;

std::string slot_text(const char* slot) { return std::string(slot, strnlen(slot, ioshare::kNameSlotSize)); }

char bit(int value) { return value == 0 ? '0' : value == 1 ? '1' : 'x'; }

// Output k is held for 15 + 6k cycles, then released as long: the jacks and belts
// move, and the line's sensors change with them.
int scripted_output(int k, int answered) { return (answered / (15 + 6 * k)) % 2; }

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 6 || std::strcmp(argv[4], "-automemlink") != 0) return 2;
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) return 2;
  const int exit_status = std::atoi(argv[2]);
  const int cycles = std::atoi(argv[3]);
  const int ident = std::atoi(argv[5]);

  IOsharemem_client client(ident);
  auto* block = static_cast<const ioshare::SharedBlock*>(shmat(ident, nullptr, SHM_RDONLY));
  client.request_lockstep(true);
  for (int answered = 0; answered < cycles; ++answered) {
    client.outputs_refresh();
    const int result = client.wait_next_cycle(kGiveUpMs);
    if (result < 0) break;
    if (result == 0) return 3;
    // In lockstep the line waits for this cycle's answer: its clock stands still.
    std::fprintf(log, "%d ", __atomic_load_n(&block->input_clock, __ATOMIC_ACQUIRE));
    for (int i = 0; i < block->input_count; ++i)
      std::fputc(bit(client.input_is_set(slot_text(block->input_names[i]))), log);
    std::fputc(' ', log);
    for (int k = 0; k < block->output_count; ++k) {
      const int value = scripted_output(k, answered);
      client.setreset_output(slot_text(block->output_names[k]), value);
      std::fputc(bit(value), log);
    }
    std::fputc('\n', log);
  }
  // The last cycle's answer (which wakes the line only while in lockstep), then the
  // line runs on without waiting for this one.
  client.outputs_refresh();
  client.request_lockstep(false);
  std::fprintf(log, "fin\n");
  std::fflush(log);
  while (client.wait_next_cycle(kGiveUpMs) > 0) {
  }
  std::fclose(log);
  return exit_status;
}
