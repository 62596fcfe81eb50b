#include "line_charts.h"

#include "say.h"

#include <string>

namespace automate {

namespace {

using ctx = const chart_context&;

// The lowest lid drops 10 pixels onto the retracted transfer head, one per cycle.
constexpr int kLidDropCycles = 20;
// From fully up, 24 steps leave the pad one pixel above the lid on the transfer head.
constexpr int kPadApproachSteps = 24;
// Suction takes hold within a cycle or two; past this there is no lid under the pad.
constexpr int kSuctionCycles = 10;
// A lid added at the top of the magazine falls 200 pixels to the transfer head.
constexpr int kLidRefillCycles = 250;
// A box on the running main belt that has not reached the glue station in twice its
// travel never will: it was taken off the belt.
constexpr int kLostBoxBeltCycles = 2 * kGlueApproachBeltCycles;
// From leaving "p3ok" the box's left edge has 20 pixels to the end of the line, at 0.25
// pixel per cycle of the main belt.
constexpr int kEvacuationBeltCycles = 100;

}  // namespace

const step entry_steps[] = {
    /* E_ATTENTE */ {"attente entree", 0, nullptr, {{[](ctx c) { return !c.ending; }, E_AMENAGE}}},
    /* E_AMENAGE */
    {"amenage boite", MTA, nullptr,
     {{[](ctx c) { return c.in.pp; }, E_ENTREE}, {[](ctx c) { return c.ending; }, E_ATTENTE}}},
    /* E_ENTREE */ {"entree boite", 0, "pp=0", {{[](ctx c) { return !c.in.pp && !c.in.p1ok; }, E_VERS_COLLE}}},
    /* E_VERS_COLLE */
    {"boite vers encollage", 0, nullptr,
     {{[](ctx c) { return c.in.p1ok; }, E_ATTENTE},
      {[](ctx c) { return c.belt_cycles_in_step >= kLostBoxBeltCycles; }, E_PERDUE}}},
    /* E_PERDUE */ {"boite perdue", 0, nullptr, {{[](ctx) { return true; }, E_ATTENTE}}},
};

const step glue_steps[] = {
    /* G_LIBRE */ {"poste de colle libre", 0, nullptr, {{[](ctx c) { return !c.in.p1ok; }, G_ATTENTE}}},
    /* G_ATTENTE */ {"attente boite a encoller", 0, nullptr, {{[](ctx c) { return c.in.p1ok; }, G_ENCOLLAGE}}},
    /* G_ENCOLLAGE */ {"encollage", DEPOSE, "colle", {{[](ctx c) { return c.in.colle; }, G_LIBRE}}},
};

const step suction_steps[] = {
    /* V_RETOUR */ {"retour transfert", RENT, "te", {{[](ctx c) { return c.in.te; }, V_CHUTE}}},
    /* V_CHUTE */
    {"chute couvercle", 0, nullptr, {{[](ctx c) { return c.cycles_in_step >= kLidDropCycles; }, V_SORTIE}}},
    /* V_SORTIE */ {"sortie transfert", SORT, "ts", {{[](ctx c) { return c.in.ts; }, V_HAUT}}},
    /* V_HAUT */ {"ventouse en haut", MONV, "vh", {{[](ctx c) { return c.in.vh; }, V_APPROCHE}}},
    /* V_APPROCHE */
    {"approche ventouse", DESV, nullptr, {{[](ctx c) { return c.cycles_in_step >= kPadApproachSteps; }, V_PRET}}},
    /* V_PRET */ {"couvercle pret", 0, nullptr, {{[](ctx c) { return c.in.p2ok; }, V_ASPIRATION}}},
    /* V_ASPIRATION */
    {"aspiration", ASPI, nullptr,
     {{[](ctx c) { return c.in.vide; }, V_LEVEE},
      {[](ctx c) { return c.cycles_in_step >= kSuctionCycles; }, V_VIDE_HAUT}}},
    /* V_LEVEE */ {"levee couvercle", ASPI | MONV, "vh", {{[](ctx c) { return c.in.vh; }, V_RETOUR_CHARGE}}},
    /* V_RETOUR_CHARGE */
    {"retour transfert sous le couvercle", ASPI | RENT, "te", {{[](ctx c) { return c.in.te; }, V_DESCENTE}}},
    /* V_DESCENTE */ {"descente couvercle", ASPI | DESV, "vb", {{[](ctx c) { return c.in.vb; }, V_POSE}}},
    /* V_POSE */ {"pose couvercle", 0, "vide=0", {{[](ctx c) { return !c.in.vide; }, V_REMONTEE}}},
    /* V_REMONTEE */ {"remontee ventouse", MONV, "vh", {{[](ctx c) { return c.in.vh; }, V_DEPART}}},
    /* V_DEPART */ {"depart boite couverte", 0, nullptr, {{[](ctx c) { return !c.in.p2ok; }, V_CHUTE}}},
    /* V_VIDE_HAUT */
    {"ventouse en haut sans couvercle", MONV, "vh", {{[](ctx c) { return c.in.vh; }, V_VIDE_RETOUR}}},
    /* V_VIDE_RETOUR */
    {"retour transfert sans couvercle", RENT, "te", {{[](ctx c) { return c.in.te; }, V_VIDE_ATTENTE}}},
    /* V_VIDE_ATTENTE */
    {"attente couvercle", 0, nullptr, {{[](ctx c) { return c.cycles_in_step >= kLidRefillCycles; }, V_SORTIE}}},
};

const step press_steps[] = {
    /* P_LIBRE */ {"presse libre", 0, nullptr, {{[](ctx c) { return !c.in.p3ok; }, P_ATTENTE}}},
    /* P_ATTENTE */ {"attente boite a presser", 0, nullptr, {{[](ctx c) { return c.in.p3ok; }, P_DESCENTE}}},
    /* P_DESCENTE */ {"descente presse", DESP, "pb", {{[](ctx c) { return c.in.pb; }, P_MONTEE}}},
    /* P_MONTEE */ {"montee presse", MONP, "ph", {{[](ctx c) { return c.in.ph; }, P_SORTIE}}},
    /* P_SORTIE */ {"sortie boite pressee", 0, nullptr, {{[](ctx c) { return !c.in.p3ok; }, P_EVACUATION}}},
    /* P_EVACUATION */
    {"evacuation", 0, nullptr, {{[](ctx c) { return c.belt_cycles_in_step >= kEvacuationBeltCycles; }, P_ATTENTE}}},
};

line_charts::line_charts()
    : entry_(entry_steps, E_ATTENTE),
      glue_(glue_steps, G_LIBRE),
      suction_(suction_steps, V_REMONTEE),
      press_(press_steps, P_LIBRE) {}

namespace {

// A glued box that the running main belt has not brought to the suction head in twice
// its travel went by unseen: "p2ok" did not come.
constexpr int kUnseenGluedBoxBeltCycles = 2 * kCoverApproachBeltCycles;

void say_unseen_glued_box(std::ostream& log) {
  say(log, std::string("etape \"") + suction_steps[V_PRET].name + "\" bloquee: p2ok attendu pendant " +
               std::to_string(kUnseenGluedBoxBeltCycles) +
               " cycles du tapis en marche, la boite encollee est passee sans couvercle");
}

void say_lost_box(std::ostream& log) {
  say(log, std::string("boite perdue a l'etape \"") + entry_steps[E_VERS_COLLE].name + "\": p1ok attendu pendant " +
               std::to_string(kLostBoxBeltCycles) + " cycles du tapis en marche, la suivante peut entrer");
}

}  // namespace

unsigned line_charts::run(const line_inputs& in, bool ending, std::ostream& log) {
  bool was_feeding = entry_.active() == E_AMENAGE;
  bool was_evacuating = press_.active() == P_EVACUATION;
  bool box_lost = entry_.evolve(in, ending) && entry_.active() == E_PERDUE;
  if (box_lost) say_lost_box(log);
  const bool glued = glue_.evolve(in, ending) && glue_.active() == G_LIBRE;
  press_.evolve(in, ending);
  if (suction_.evolve(in, ending) && suction_.active() == V_VIDE_HAUT && !lid_missing_told_) {
    say(log, "pas de couvercle sous la ventouse (magasin vide ou panne ventouse): cliquer couvercle");
    lid_missing_told_ = true;
  }
  if (suction_.active() == V_LEVEE) lid_missing_told_ = false;
  count_boxes(was_feeding && entry_.active() == E_ENTREE,
              box_lost || (was_evacuating && press_.active() != P_EVACUATION));

  unsigned outputs = entry_.outputs() | glue_.outputs() | suction_.outputs() | press_.outputs();
  bool belt_runs = !belt_held(in);
  if (belt_runs) outputs |= MT;
  for (chart* c : {&entry_, &glue_, &suction_, &press_}) c->end_cycle(belt_runs);
  follow_glued_boxes(glued, in.p2ok, belt_runs, log);
  return outputs;
}

void line_charts::follow_glued_boxes(bool glued, bool at_suction, bool belt_ran, std::ostream& log) {
  if (glued) glued_boxes_belt_cycles_.push_back(0);
  if (at_suction && !at_suction_before_ && !glued_boxes_belt_cycles_.empty()) glued_boxes_belt_cycles_.pop_front();
  at_suction_before_ = at_suction;
  if (belt_ran)
    for (int& cycles : glued_boxes_belt_cycles_) ++cycles;
  if (!glued_boxes_belt_cycles_.empty() && glued_boxes_belt_cycles_.front() >= kUnseenGluedBoxBeltCycles) {
    say_unseen_glued_box(log);
    glued_boxes_belt_cycles_.pop_front();
  }
}

bool line_charts::belt_held(const line_inputs& in) const {
  bool gluing = glue_.active() == G_ENCOLLAGE;
  bool covering = in.p2ok && suction_.active() != V_REMONTEE && suction_.active() != V_DEPART;
  bool pressing = press_.active() == P_DESCENTE || press_.active() == P_MONTEE;
  return gluing || covering || pressing;
}

void line_charts::count_boxes(bool entered, bool left) {
  if (entered) ++boxes_on_main_belt_;
  if (left && boxes_on_main_belt_ > 0) --boxes_on_main_belt_;
}

bool line_charts::line_empty() const {
  return boxes_on_main_belt_ == 0 && entry_.active() != E_AMENAGE;
}

bool line_charts::lid_held() const {
  int s = suction_.active();
  return s == V_LEVEE || s == V_RETOUR_CHARGE || s == V_DESCENTE;
}

void line_charts::resume_after_homing() {
  int s = suction_.active();
  bool box_covered = s == V_POSE || s == V_REMONTEE || s == V_DEPART;
  suction_.go_to(box_covered ? V_REMONTEE : V_RETOUR);
}

void line_charts::restart_on_cleared_line() { *this = line_charts(); }

void line_charts::timer_strikes(std::ostream& log) {
  for (chart* c : {&entry_, &glue_, &suction_, &press_})
    if (c->timer_strikes()) say_stuck(log, *c);
}

bool line_charts::lid_in_suction(const line_inputs& in) const {
  return lid_held() || (suction_.active() == V_ASPIRATION && in.vide);
}

void say_stuck(std::ostream& log, const chart& c) {
  say(log, std::string("etape \"") + c.current().name + "\" bloquee: " + c.current().awaited +
               " attendu depuis plus de 10 s");
}

}  // namespace automate
