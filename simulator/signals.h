// The line's signals: their names in the published order, the block numbers the
// simulator addresses them by, and the cycle's copy of the actuator commands.
#pragma once

class IOsharemem_server;

constexpr int signal_count = 37;
constexpr int input_count = 23;
constexpr int output_count = 14;
constexpr int signal_name_size = 37;

// Inputs first, then outputs. A controller finds a signal by its name and the
// simulator addresses it by number, so both the names and the order are fixed.
extern const char table_signaux[signal_count][signal_name_size];

// Block numbers of the inputs. Station 1 publishes its extended signal first.
enum input_number {
  in_b1s, in_b1e, in_b2e, in_b2s, in_b3e, in_b3s,
  in_p1ok, in_p2ok, in_p3ok,
  in_te, in_ts, in_vh, in_vb, in_ph, in_pb, in_pp,
  in_vide, in_dc, in_ac, in_atu, in_timer10t, in_init, in_colle
};

// Block numbers of the outputs, which are also the indices of `actionneur`.
enum output_number {
  out_DEPOSE, out_MTA, out_MT, out_ASPI, out_RENT, out_SORT, out_DESV, out_MONV,
  out_DESP, out_MONP, out_BZ1, out_BZ2, out_BZ3, out_TIMER10
};

// The controller's commands as of the last actuator_set().
extern int actionneur[output_count];

// Copies the block's outputs into `actionneur`.
void actuator_set(IOsharemem_server& server);

// Only the exact value 1 commands an actuator: 2 or -1 act like 0.
bool commanded(output_number output);
