// gated_controller: automate's logic in lockstep, for a test that runs the same line in
// chaine and in banc and compares what the controller saw.
//
//   gated_controller <trace> [<gate folder> <cycle>...] -automemlink <ident>
//
// Every cycle goes to the trace, one line: its number, then the inputs and outputs in
// the block's order, after a header line naming them. Cycles are counted from 1, the
// first one copied: in lockstep each later cycle is waited for, so the count follows the
// line's own cycles from there on, whenever the controller attached. Each line is
// written at once; the last one, "fin", says the line ended and the trace is whole.
//
// At a gate the answer is held: the cycle's number goes to the fifo <folder>/portes, and
// the controller waits for the same number on the fifo <folder>/go before it answers.
// The test acts on the line's window meanwhile, and the line's next cycle takes the
// action. The line waits 1 s for an answer and then goes on without it, which would
// shift every later cycle: a gate is given up sooner, and written in the trace as such.
#include "IOshare.h"
#include "controller.h"
#include "fifo_lines.h"
#include "line_signals.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// A simulator held still is waited for, as automate waits for it.
constexpr int kCycleWaitMs = 1000;
// Well under the line's 1 s: the answer must reach it before it stops waiting.
constexpr int kGateWaitMs = 800;

int usage() {
  std::cerr << "usage: gated_controller <trace> [<dossier des portes> <cycle>...] -automemlink <ident_mem>\n";
  return 1;
}

struct arguments {
  std::string trace;
  std::string gate_folder;
  std::set<long> gates;
  int ident = 0;
};

bool parse_cycle(const char* text, long& cycle) {
  char* end = nullptr;
  errno = 0;
  cycle = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && cycle > 0;
}

bool parse_arguments(int argc, char* argv[], arguments& args) {
  if (argc < 4 || std::strcmp(argv[argc - 2], "-automemlink") != 0) return false;
  if (!ioshare::parse_ident(argv[argc - 1], args.ident)) return false;
  args.trace = argv[1];
  if (argc == 4) return true;
  args.gate_folder = argv[2];
  for (int i = 3; i < argc - 2; ++i) {
    long cycle = 0;
    if (!parse_cycle(argv[i], cycle)) return false;
    args.gates.insert(cycle);
  }
  return !args.gates.empty();
}

// The two fifos shared with the test.
class gate_channel {
 public:
  explicit gate_channel(const std::string& folder) {
    if (folder.empty()) return;
    reached_ = open_fifo(folder + "/portes");
    go_ = open_fifo(folder + "/go");
  }
  ~gate_channel() {
    if (reached_ >= 0) close(reached_);
    if (go_ >= 0) close(go_);
  }
  gate_channel(const gate_channel&) = delete;
  gate_channel& operator=(const gate_channel&) = delete;

  bool open() const { return reached_ >= 0 && go_ >= 0; }

  // False when no go for this cycle came in time. A go for an earlier gate, given up,
  // may still wait in the fifo: it is passed over.
  bool pass(long cycle) {
    const std::string gate = std::to_string(cycle);
    if (!fifo_lines::write_line(reached_, gate)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGateWaitMs);
    for (std::string go; fifo_lines::read_line(go_, deadline, go);)
      if (go == gate) return true;
    return false;
  }

 private:
  static int open_fifo(const std::string& path) {
    const int fd = fifo_lines::open_both_ways(path);
    if (fd < 0) std::cerr << "gated_controller: " << path << ": " << std::strerror(errno) << '\n';
    return fd;
  }

  int reached_ = -1;
  int go_ = -1;
};

class trace_file {
 public:
  trace_file(const std::string& path, const IOsharemem_client& client) : out_(path) {
    out_ << "cycle";
    for (const std::string& name : client.published_inputs()) out_ << ' ' << name;
    for (const char* name : automate::output_names) out_ << ' ' << name;
    out_ << '\n';
  }
  bool good() const { return out_.good(); }

  void cycle(long number, IOsharemem_client& client, unsigned outputs) {
    out_ << number;
    for (const std::string& name : client.published_inputs()) out_ << ' ' << client.input_is_set(name);
    for (int k = 0; k < automate::kOutputCount; ++k) out_ << ' ' << ((outputs >> k) & 1u);
    out_ << std::endl;
  }
  void gate_given_up(long number) {
    out_ << "porte " << number << ": pas de feu vert en " << kGateWaitMs << " ms, reponse donnee sans lui"
         << std::endl;
  }
  // The line has ended and so does the controller: the trace is whole.
  void end() { out_ << "fin" << std::endl; }

 private:
  std::ofstream out_;
};

}  // namespace

int main(int argc, char* argv[]) {
  arguments args;
  if (!parse_arguments(argc, argv, args)) return usage();
  gate_channel gates(args.gate_folder);
  if (!args.gate_folder.empty() && !gates.open()) return 1;
  IOsharemem_client client(args.ident);
  client.request_lockstep(true);
  trace_file trace(args.trace, client);
  if (!trace.good()) {
    std::cerr << "gated_controller: " << args.trace << ": " << std::strerror(errno) << '\n';
    return 1;
  }
  automate::controller line(std::cerr);
  long first = 0;
  for (;;) {
    const int got = client.wait_next_cycle(kCycleWaitMs);
    if (got < 0) break;
    if (got == 0) continue;
    if (first == 0) first = client.copied_cycle();
    const long cycle = client.copied_cycle() - first + 1;
    const unsigned outputs = line.cycle(automate::read_inputs(client));
    automate::write_outputs(client, outputs);
    trace.cycle(cycle, client, outputs);
    if (args.gates.count(cycle) != 0 && !gates.pass(cycle)) trace.gate_given_up(cycle);
    client.outputs_refresh();
  }
  trace.end();
  return 0;
}
