/*
 * Moves one cycle's signals between the shared block and the controller. Inputs are read by name
 * into line_inputs fields through a table of member pointers. Outputs are written bit by bit from
 * one word, bit k under output_names[k].
 */
#include "line_signals.h"

#include "IOshare.h"

namespace automate {

// The order must match output_bit: index k names bit 1u << k, e.g. MONV is 1u << 7 and
// output_names[7].
const char* const output_names[kOutputCount] = {"DEPOSE", "MTA", "MT", "ASPI", "RENT", "SORT", "DESV",
                                                "MONV", "DESP", "MONP", "BZ1", "BZ2", "BZ3", "TIMER10"};

namespace {

struct input_field {
  const char* name;
  bool line_inputs::*field;
};

const input_field input_fields[] = {
    {"b1s", &line_inputs::b1s},   {"b1e", &line_inputs::b1e},   {"b2e", &line_inputs::b2e},
    {"b2s", &line_inputs::b2s},   {"b3e", &line_inputs::b3e},   {"b3s", &line_inputs::b3s},
    {"p1ok", &line_inputs::p1ok}, {"p2ok", &line_inputs::p2ok}, {"p3ok", &line_inputs::p3ok},
    {"te", &line_inputs::te},     {"ts", &line_inputs::ts},     {"vh", &line_inputs::vh},
    {"vb", &line_inputs::vb},     {"ph", &line_inputs::ph},     {"pb", &line_inputs::pb},
    {"pp", &line_inputs::pp},     {"vide", &line_inputs::vide}, {"dc", &line_inputs::dc},
    {"ac", &line_inputs::ac},     {"atu", &line_inputs::atu},   {"timer10t", &line_inputs::timer10t},
    {"init", &line_inputs::init}, {"colle", &line_inputs::colle},
};

}  // namespace

line_inputs read_inputs(IOsharemem_client& client) {
  line_inputs in{};
  // Only a result of exactly 1 sets the field; any other result reads as false.
  for (const input_field& f : input_fields) in.*f.field = client.input_is_set(f.name) == 1;
  return in;
}

void write_outputs(IOsharemem_client& client, unsigned outputs) {
  for (int k = 0; k < kOutputCount; ++k) client.setreset_output(output_names[k], (outputs >> k) & 1u);
}

}  // namespace automate
