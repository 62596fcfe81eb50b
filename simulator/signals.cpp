/*
 * Holds the signal names and the cycle's copy of the controller's commands; actuator_set() fills
 * `actionneur` from the block's outputs, and commanded() reads it, so it sees the last call's
 * values.
 */
#include "signals.h"

#include "IOshare.h"

const char table_signaux[signal_count][signal_name_size] = {
    "b1s", "b1e", "b2e", "b2s", "b3e", "b3s", "p1ok", "p2ok", "p3ok", "te",
    "ts", "vh", "vb", "ph", "pb", "pp", "vide", "dc", "ac", "atu",
    "timer10t", "init", "colle",
    "DEPOSE", "MTA", "MT", "ASPI", "RENT", "SORT", "DESV", "MONV", "DESP", "MONP",
    "BZ1", "BZ2", "BZ3", "TIMER10"};

int actionneur[output_count] = {};

void actuator_set(IOsharemem_server& server) {
  for (int k = 0; k < output_count; ++k) actionneur[k] = server.output_value(k);
}

bool commanded(output_number output) { return actionneur[output] == 1; }
