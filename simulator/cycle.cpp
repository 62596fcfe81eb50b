#include "cycle.h"

#include "IOshare.h"
#include "chaine.h"
#include "formspp.h"
#include "scene.h"
#include "sequences.h"
#include "signals.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/forms.H>
#include <FL/x.H>
#include <sys/time.h>
#include <unistd.h>

long system_clock_seconds() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return now.tv_sec;
}

cycle_state::cycle_state(long (*clock)()) : clock_seconds(clock), timer_deadline(clock()) {}

namespace {

bool window_shown(scene& s) { return s.atelier.window->shown() != 0; }

Fl_Widget* next_click(cycle_state& state) {
  if (state.kept_clicks.empty()) return Fl::readqueue();
  Fl_Widget* clicked = state.kept_clicks.front();
  state.kept_clicks.pop_front();
  return clicked;
}

// At most one click per cycle; further ones wait in the toolkit's queue. False when
// the window is gone: nothing more may be drawn into it.
bool handle_events(scene& s, cycle_state& state) {
  Fl::check();
  if (!window_shown(s)) return false;
  Fl_Widget* clicked = next_click(state);
  if (clicked == nullptr) return true;
  atelier_class& a = s.atelier;
  if (clicked == a.quit_button) state.quit_requested = true;
  if (clicked == a.about_button) {
    fl_show_ms();
    if (!window_shown(s)) return false;
  }
  if (clicked == a.redraw_button) dessiner(s);
  if (clicked == a.piece_button) box_feed(s);
  if (clicked == a.couvercle_button) lid_feed(s);
  return true;
}

// While the line waits for a lock another process keeps, its window still answers:
// "quit" and closing end the wait and the run; other clicks wait for the next cycles.
bool line_must_end(scene& s, cycle_state& state) {
  Fl::check();
  if (!window_shown(s)) return true;
  while (Fl_Widget* clicked = Fl::readqueue()) {
    if (clicked == s.atelier.quit_button)
      state.quit_requested = true;
    else
      state.kept_clicks.push_back(clicked);
  }
  return state.quit_requested;
}

void write_input(IOsharemem_server& server, input_number input, bool value) {
  server.setreset_input(input, value ? 1 : 0);
}

void write_station_inputs(IOsharemem_server& server, station& st, input_number retracted,
                          input_number extended) {
  write_input(server, retracted, st.jack_above.in_stop() && st.jack_below.in_stop());
  write_input(server, extended, st.jack_above.out_stop() && st.jack_below.out_stop());
}

bool held(Fl_Widget* button) { return fl_get_button(button) == 1; }

// Reads the TIMER10 command of the previous cycle: actionneur is refreshed later.
void write_timer_input(IOsharemem_server& server, cycle_state& state) {
  long now = state.clock_seconds();
  if (commanded(out_TIMER10)) state.timer_deadline = now + 10;
  write_input(server, in_timer10t, now > state.timer_deadline);
}

void write_inputs(scene& s, IOsharemem_server& server, cycle_state& state) {
  write_input(server, in_p1ok, s.busy(336, 470));
  write_input(server, in_p2ok, s.busy(434, 470));
  write_input(server, in_p3ok, s.busy(535, 470));
  write_input(server, in_pp, s.busy(230, 470));
  if (s.transfer_jack.in_stop()) {
    write_input(server, in_te, true);
    lid_pickup(s);
  } else {
    write_input(server, in_te, false);
  }
  write_input(server, in_ts, s.transfer_jack.out_stop());
  write_input(server, in_vh, s.suction_jack.in_stop());
  write_input(server, in_vb, s.suction_jack.out_stop());
  write_input(server, in_ph, s.press_jack.in_stop());
  write_input(server, in_pb, s.press_jack.out_stop());
  write_station_inputs(server, s.station_1, in_b1e, in_b1s);
  write_station_inputs(server, s.station_2, in_b2e, in_b2s);
  write_station_inputs(server, s.station_3, in_b3e, in_b3s);
  atelier_class& a = s.atelier;
  write_input(server, in_vide, s.suction_head.part_have_link() != nullptr && !held(a.pv_button));
  write_input(server, in_init, held(a.init_button));
  write_input(server, in_ac, held(a.ac_button));
  write_input(server, in_dc, held(a.dc_button));
  write_input(server, in_atu, held(a.atu_button));
  write_timer_input(server, state);
}

void command_double_jacks(scene& s) {
  if (commanded(out_RENT)) s.transfer_jack.activate_in();
  if (commanded(out_SORT)) s.transfer_jack.activate_out();
  if (commanded(out_DESV)) s.suction_jack.activate_out();
  if (commanded(out_MONV)) s.suction_jack.activate_in();
  if (commanded(out_DESP)) s.press_jack.activate_out();
  if (commanded(out_MONP)) s.press_jack.activate_in();
}

void command_station(station& st, output_number output) {
  if (!commanded(output)) return;
  st.jack_above.activate_out();
  st.jack_below.activate_out();
}

void command_belts_and_stations(scene& s) {
  if (commanded(out_MTA)) s.feed_belt.activate();
  if (commanded(out_MT)) s.main_belt.activate();
  command_station(s.station_1, out_BZ1);
  command_station(s.station_2, out_BZ2);
  command_station(s.station_3, out_BZ3);
}

void step_station(station& st) {
  st.jack_above.react();
  st.jack_above.draw();
  st.jack_below.react();
  st.jack_below.draw();
}

// The fixed parts of the elevation are repainted every cycle: a redraw of the window
// by the toolkit wipes what the objects painted.
void step_and_draw(scene& s) {
  draw_still_elevation(s);
  s.transfer_jack.react();
  s.transfer_jack.draw();
  s.suction_jack.react();
  s.suction_jack.draw();
  s.press_jack.react();
  s.press_jack.draw();
  s.feed_belt.react();
  s.main_belt.react();
  s.main_belt.draw();
  s.feed_belt.draw();
  step_station(s.station_1);
  step_station(s.station_2);
  step_station(s.station_3);
}

}  // namespace

bool simulation_cycle(scene& s, IOsharemem_server& server, cycle_state& state) {
  if (!handle_events(s, state)) return false;
  write_inputs(s, server, state);
  server.inputs_go();
  // A wait for the lock may have ended with the window closed: nothing more may be
  // drawn into it.
  if (!window_shown(s)) return false;
  actuator_set(server);
  command_double_jacks(s);
  if (commanded(out_ASPI) && !held(s.atelier.pv_button))
    lid_handover(s);
  else
    lid_release(s);
  command_belts_and_stations(s);
  if (held(s.atelier.interv_button)) clear_line(s);
  belt_transfer(s);
  box_removal(s);
  glue_deposit(s, server);
  step_and_draw(s);
  for (movepart* lid : s.lid_magazine) lid->fall();
  // The display draws this cycle while the line pauses, rather than competing with
  // the next cycle for the processor.
  XFlush(fl_display);
  return !state.quit_requested && window_shown(s);
}

void run_simulation(scene& s, IOsharemem_server& server) {
  cycle_state state;
  server.give_up_lock_wait_when([&] { return line_must_end(s, state); });
  while (simulation_cycle(s, server, state)) usleep(5000);
  server.give_up_lock_wait_when(nullptr);
}
