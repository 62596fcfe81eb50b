// The controller of the gluing line: the operator's modes above the production charts.
//
//   en attente de DC --DC--> initialisation (first start) --> production
//   production --AC, line empty--> en attente de DC
//   any mode --ATU--> arret d'urgence --INIT--> initialisation --> en attente de DC
//   production --lid lost--> defaut --INIT--> initialisation --> en attente de DC
//
// Outside initialisation and production every output is 0. The 10-second timer strikes
// every 10 s while the line moves: a step that waits on a sensor and sees it strike
// twice has waited at least 10 s, and is named on stderr.
#pragma once

#include "chart.h"
#include "line_charts.h"

#include <ostream>

namespace automate {

enum class mode { attente_dc, initialisation, production, urgence, defaut };

enum homing_step { H_RETOUR, H_FAITE };
extern const step homing_steps[];

class controller {
 public:
  explicit controller(std::ostream& log);

  // One cycle: the outputs that answer the inputs `in`.
  unsigned cycle(const line_inputs& in);

  mode current_mode() const { return mode_; }
  const line_charts& charts() const { return charts_; }

 private:
  void enter(mode next);
  void stop_at_once(const line_inputs& in);
  unsigned home(const line_inputs& in);
  unsigned produce(const line_inputs& in);
  unsigned watchdog(const line_inputs& in);
  void lid_lost(const char* cause, const line_inputs& in);

  std::ostream& log_;
  mode mode_ = mode::attente_dc;
  line_charts charts_;
  chart homing_;
  bool homed_ = false;         // the jacks are where the charts believe them
  bool start_after_homing_ = false;  // "DC" asked for the cycle before the first homing
  bool ending_ = false;        // "AC": the cycle stops once the line is empty
  bool line_to_clear_ = false;  // a lid was lost: the charts restart after homing
  bool init_held_ = false;      // "INIT" acts on its press, not for as long as it is held
  int cycles_since_armed_ = 0;
};

}  // namespace automate
