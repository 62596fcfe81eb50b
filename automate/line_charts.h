// The production charts of the gluing line, one per station, running side by side
// while the line is in production; the main belt runs whenever no station holds it.
//
// Entry:   waits until the last box that entered has reached the glue station, then
//          runs the feed belt until the next box is on the main belt ("pp"). A box that
//          the running main belt does not bring to the glue station in twice its travel
//          is named lost, and the next one may come.
// Glue:    stops the box that reaches "p1ok" and deposits glue until "colle".
// Suction: prepares a lid on the pushed-out transfer head with the pad just above it,
//          and for the box that reaches "p2ok": takes the lid, lifts it, draws the
//          transfer head back, lowers the lid onto the glue and lets it go.
// Press:   stops the box that reaches "p3ok", lowers and raises the press, and counts
//          the box gone once the belt has carried it past the end of the line.
#pragma once

#include "chart.h"

#include <deque>
#include <ostream>

namespace automate {

enum entry_step { E_ATTENTE, E_AMENAGE, E_ENTREE, E_VERS_COLLE, E_PERDUE };
enum glue_step { G_LIBRE, G_ATTENTE, G_ENCOLLAGE };
enum suction_step {
  V_RETOUR, V_CHUTE, V_SORTIE, V_HAUT, V_APPROCHE, V_PRET, V_ASPIRATION, V_LEVEE,
  V_RETOUR_CHARGE, V_DESCENTE, V_POSE, V_REMONTEE, V_DEPART, V_VIDE_HAUT, V_VIDE_RETOUR,
  V_VIDE_ATTENTE
};
enum press_step { P_LIBRE, P_ATTENTE, P_DESCENTE, P_MONTEE, P_SORTIE, P_EVACUATION };

extern const step entry_steps[];
extern const step glue_steps[];
extern const step suction_steps[];
extern const step press_steps[];

class line_charts {
 public:
  // Every chart lets a box already standing at its station pass on untouched.
  line_charts();

  // One cycle of production: each chart evolves on `in`, then the outputs of the
  // active steps, the main belt's included. `ending`: "AC" was pressed.
  unsigned run(const line_inputs& in, bool ending, std::ostream& log);
  // No box on the main belt and none being fed: the end of a cycle asked by "AC".
  bool line_empty() const;
  // The suction head should be holding a lid.
  bool lid_held() const;
  // The suction head holds a lid, or has just taken it.
  bool lid_in_suction(const line_inputs& in) const;
  const chart& suction() const { return suction_; }

  // After the jacks were homed: stations resume where they were; the suction station
  // prepares its lid again unless its box already has one.
  void resume_after_homing();
  // After a lost lid the operator clears the line: the charts start afresh.
  void restart_on_cleared_line();
  // One strike of the 10-second timer: every step waiting on a sensor for 10 s is named.
  void timer_strikes(std::ostream& log);

  const chart& entry() const { return entry_; }
  const chart& glue() const { return glue_; }
  const chart& press() const { return press_; }

 private:
  bool belt_held(const line_inputs& in) const;
  void count_boxes(bool entered, bool left);
  // Each glued box must reach "p2ok"; one that the belt carried past in twice its travel
  // without "p2ok" is named, with the step that waits for it.
  void follow_glued_boxes(bool glued, bool at_suction, bool belt_ran, std::ostream& log);

  chart entry_;
  chart glue_;
  chart suction_;
  chart press_;
  int boxes_on_main_belt_ = 0;  // entered at "pp", gone after the press's evacuation
  bool lid_missing_told_ = false;  // the empty magazine is said once per shortage
  // For each glued box on its way to the suction head, oldest first, the cycles the main
  // belt has run since it was glued.
  std::deque<int> glued_boxes_belt_cycles_;
  bool at_suction_before_ = false;  // "p2ok" in the cycle before
};

// From leaving "pp" a box's right edge has 55 pixels to "p1ok", at 0.25 pixel per cycle
// of the running main belt.
inline constexpr int kGlueApproachBeltCycles = 220;
// From "p1ok" to "p2ok" a box travels 98 pixels, at 0.25 pixel per cycle.
inline constexpr int kCoverApproachBeltCycles = 392;

// Names a step that has waited on its sensor for 10 s.
void say_stuck(std::ostream& log, const chart& c);

}  // namespace automate
