#include "controller.h"

#include "say.h"

#include <string>

namespace automate {

namespace {

// The timer reads the command one cycle late, and its input shows the new deadline one
// cycle later still: until then the input may still show the last run-out.
constexpr int kTimerSettleCycles = 3;

// A lid let go over the glued box under the suction head sticks to its glue where it
// is; without a box it falls onto the transfer head while that is still out, else to
// the floor.
const char* where_the_lid_fell(const line_inputs& in) {
  if (in.p2ok) return "couvercle colle en l'air sur la boite sous la ventouse";
  if (!in.te) return "couvercle retombe sur le poussoir de transfert";
  return "couvercle tombe au sol sous la ventouse";
}

bool at_rest(const line_inputs& in) { return in.te && in.vh && in.ph && in.b1e && in.b2e && in.b3e; }

}  // namespace

const step homing_steps[] = {
    /* H_RETOUR */
    {"initialisation", RENT | MONV | MONP, "te vh ph b1e b2e b3e",
     {{[](const chart_context& c) { return at_rest(c.in); }, H_FAITE}}},
    /* H_FAITE */ {"initialisation faite", 0, nullptr, {}},
};

controller::controller(std::ostream& log) : log_(log), homing_(homing_steps, H_RETOUR) {
  say(log_, "en attente de DC");
}

unsigned controller::cycle(const line_inputs& in) {
  const bool init_pressed = in.init && !init_held_;
  init_held_ = in.init;
  if (in.atu && mode_ != mode::urgence) stop_at_once(in);
  switch (mode_) {
    case mode::urgence:
    case mode::defaut:
      if (init_pressed) enter(mode::initialisation);
      break;
    case mode::attente_dc:
      if (init_pressed) {
        enter(mode::initialisation);
      } else if (in.dc) {
        ending_ = false;
        start_after_homing_ = !homed_;
        enter(homed_ ? mode::production : mode::initialisation);
      }
      break;
    case mode::initialisation:
    case mode::production:
      break;
  }
  if (mode_ == mode::initialisation) return home(in);
  if (mode_ == mode::production) return produce(in);
  return 0;
}

void controller::enter(mode next) {
  mode_ = next;
  cycles_since_armed_ = 0;
  if (next == mode::initialisation) {
    homing_.go_to(H_RETOUR);
    say(log_, "initialisation");
  }
  if (next == mode::production) say(log_, "cycle en marche");
  if (next == mode::attente_dc) say(log_, "en attente de DC");
}

void controller::stop_at_once(const line_inputs& in) {
  say(log_, "ARRET D'URGENCE: sorties a 0 jusqu'a INIT");
  if (mode_ == mode::production && charts_.lid_in_suction(in)) lid_lost("arret d'urgence", in);
  mode_ = mode::urgence;
  homed_ = false;
}

unsigned controller::home(const line_inputs& in) {
  homing_.evolve(in, false);
  if (homing_.active() != H_FAITE) return homing_.outputs() | watchdog(in);
  say(log_, "initialisation terminee");
  homed_ = true;
  if (line_to_clear_)
    charts_.restart_on_cleared_line();
  else
    charts_.resume_after_homing();
  line_to_clear_ = false;
  bool start = start_after_homing_;
  start_after_homing_ = false;
  enter(start ? mode::production : mode::attente_dc);
  return start ? produce(in) : 0;
}

unsigned controller::produce(const line_inputs& in) {
  if (charts_.lid_held() && !in.vide) {
    lid_lost("panne ventouse", in);
    mode_ = mode::defaut;
    return 0;
  }
  if (in.ac && !ending_) {
    ending_ = true;
    say(log_, "fin de cycle demandee (AC)");
  }
  if (in.dc) ending_ = false;
  unsigned outputs = charts_.run(in, ending_, log_);
  if (ending_ && charts_.line_empty()) {
    ending_ = false;
    say(log_, "cycle arrete (AC)");
    enter(mode::attente_dc);
    return 0;
  }
  return outputs | watchdog(in);
}

// Arms the timer when the line starts moving and at every strike; a strike counts
// for each waiting step.
unsigned controller::watchdog(const line_inputs& in) {
  bool strike = in.timer10t && cycles_since_armed_ >= kTimerSettleCycles;
  if (strike) {
    if (mode_ == mode::initialisation && homing_.timer_strikes()) say_stuck(log_, homing_);
    if (mode_ == mode::production) charts_.timer_strikes(log_);
  }
  bool arm = strike || cycles_since_armed_ == 0;
  cycles_since_armed_ = arm ? 1 : cycles_since_armed_ + 1;
  return arm ? static_cast<unsigned>(TIMER10) : 0u;
}

void controller::lid_lost(const char* cause, const line_inputs& in) {
  say(log_, std::string("DEFAUT ") + cause + " a l'etape \"" + charts_.suction().current().name + "\": " +
                where_the_lid_fell(in) + ", ligne arretee");
  say(log_, "faire: cliquer interv. pour vider la ligne, puis INIT et DC");
  line_to_clear_ = true;
  homed_ = false;
}

}  // namespace automate
