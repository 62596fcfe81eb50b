// The line's signals as the controller sees them: the inputs of one cycle by name, and
// the outputs as a set of bits, so that a step names the outputs it holds in one word.
#pragma once

class IOsharemem_client;

namespace automate {

enum output_bit : unsigned {
  DEPOSE = 1u << 0,
  MTA = 1u << 1,
  MT = 1u << 2,
  ASPI = 1u << 3,
  RENT = 1u << 4,
  SORT = 1u << 5,
  DESV = 1u << 6,
  MONV = 1u << 7,
  DESP = 1u << 8,
  MONP = 1u << 9,
  BZ1 = 1u << 10,
  BZ2 = 1u << 11,
  BZ3 = 1u << 12,
  TIMER10 = 1u << 13,
};
constexpr int kOutputCount = 14;
// The block's names of the bits above, bit 0 first.
extern const char* const output_names[kOutputCount];

// One cycle of the line, as the simulator published it.
struct line_inputs {
  bool b1s, b1e, b2e, b2s, b3e, b3s;
  bool p1ok, p2ok, p3ok, pp;
  bool te, ts, vh, vb, ph, pb;
  bool vide, colle, timer10t;
  bool dc, ac, atu, init;
};

line_inputs read_inputs(IOsharemem_client& client);
// Every output, the ones not in `outputs` at 0.
void write_outputs(IOsharemem_client& client, unsigned outputs);

}  // namespace automate
