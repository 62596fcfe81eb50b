#include "cycle.h"

#include "IOshare.h"
#include "operator_station.h"
#include "scene.h"
#include "sequences.h"

#include <sys/time.h>
#include <unistd.h>

long system_clock_seconds() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return now.tv_sec;
}

cycle_state::cycle_state(std::function<long()> clock, std::ostream& fault_log)
    : clock_seconds(std::move(clock)), timer_deadline(clock_seconds()), faults(fault_log) {}

namespace {

void act(scene& s, operator_action action) {
  if (action == operator_action::piece) box_feed(s);
  if (action == operator_action::couvercle) lid_feed(s);
}

void sense_station(cycle_state& state, station& st, input_number retracted, input_number extended) {
  state.sensed[retracted] = st.jack_above.in_stop() && st.jack_below.in_stop();
  state.sensed[extended] = st.jack_above.out_stop() && st.jack_below.out_stop();
}

// Reads the TIMER10 command of the previous cycle: actionneur is refreshed later.
void sense_timer(cycle_state& state) {
  long now = state.clock_seconds();
  if (commanded(out_TIMER10)) state.timer_deadline = now + 10;
  state.sensed[in_timer10t] = now > state.timer_deadline;
}

// `colle` is the glue deposit's, which keeps it from one cycle to the next.
void sense(scene& s, operator_station& station, cycle_state& state) {
  auto& in = state.sensed;
  in[in_p1ok] = s.busy(336, 470);
  in[in_p2ok] = s.busy(434, 470);
  in[in_p3ok] = s.busy(535, 470);
  in[in_pp] = s.busy(230, 470);
  in[in_te] = s.transfer_jack.in_stop();
  if (in[in_te]) lid_pickup(s);
  in[in_ts] = s.transfer_jack.out_stop();
  in[in_vh] = s.suction_jack.in_stop();
  in[in_vb] = s.suction_jack.out_stop();
  in[in_ph] = s.press_jack.in_stop();
  in[in_pb] = s.press_jack.out_stop();
  sense_station(state, s.station_1, in_b1e, in_b1s);
  sense_station(state, s.station_2, in_b2e, in_b2s);
  sense_station(state, s.station_3, in_b3e, in_b3s);
  in[in_vide] = s.suction_head.part_have_link() != nullptr && !station.held(operator_button::pv);
  in[in_init] = station.held(operator_button::init);
  in[in_ac] = station.held(operator_button::ac);
  in[in_dc] = station.held(operator_button::dc);
  in[in_atu] = station.held(operator_button::atu);
  sense_timer(state);
}

// All inputs go out under one lock hold, through the faults on the wire.
void publish(IOsharemem_server& server, const cycle_state& state) {
  for (int i = 0; i < input_count; ++i)
    server.setreset_input(i, state.faults.on_the_wire(input_number(i), state.sensed[i]));
  server.inputs_go();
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

// A slipping feed belt is driven in every second cycle only: a belt without its drive
// stands still, where a step given back would not return its mark exactly.
void command_belts_and_stations(scene& s, const fault_engine& faults) {
  if (commanded(out_MTA) && faults.steps(slow_part::feed_belt)) s.feed_belt.activate();
  if (commanded(out_MT)) s.main_belt.activate();
  command_station(s.station_1, out_BZ1);
  command_station(s.station_2, out_BZ2);
  command_station(s.station_3, out_BZ3);
}

// A slowed jack takes its step and gives it back in the cycles it skips: its requests
// are spent as in any cycle, and a single-acting jack's spring is slowed as well.
template <class Jack> void step_and_draw_jack(Jack& jack, const fault_engine& faults, slow_part which) {
  jack.react();
  if (!faults.steps(which)) jack.unreact();
  jack.draw();
}

void step_station(station& st, const fault_engine& faults, slow_part which) {
  step_and_draw_jack(st.jack_above, faults, which);
  step_and_draw_jack(st.jack_below, faults, which);
}

// The fixed parts of the elevation are repainted every cycle: a redraw of the window
// by the toolkit wipes what the objects painted.
void step_and_draw(scene& s, const fault_engine& faults) {
  draw_still_elevation(s);
  step_and_draw_jack(s.transfer_jack, faults, slow_part::transfer_jack);
  step_and_draw_jack(s.suction_jack, faults, slow_part::suction_jack);
  step_and_draw_jack(s.press_jack, faults, slow_part::press_jack);
  s.feed_belt.react();
  s.main_belt.react();
  s.main_belt.draw();
  s.feed_belt.draw();
  step_station(s.station_1, faults, slow_part::station_1);
  step_station(s.station_2, faults, slow_part::station_2);
  step_station(s.station_3, faults, slow_part::station_3);
}

}  // namespace

bool simulation_cycle(scene& s, operator_station& station, IOsharemem_server& server, cycle_state& state) {
  const operator_action action = station.next_action();
  if (!station.present()) return false;
  act(s, action);
  state.faults.next_cycle();
  sense(s, station, state);
  publish(server, state);
  // A wait for the lock may have ended with the window closed: nothing more may be
  // drawn into it.
  if (!station.present()) return false;
  actuator_set(server);
  state.faults.obey(actionneur);
  command_double_jacks(s);
  if (commanded(out_ASPI) && !station.held(operator_button::pv))
    lid_handover(s);
  else
    lid_release(s);
  command_belts_and_stations(s, state.faults);
  if (station.held(operator_button::interv)) clear_line(s);
  belt_transfer(s);
  box_removal(s);
  glue_deposit(s, state.sensed[in_colle]);
  step_and_draw(s, state.faults);
  if (state.faults.lids_fall())
    for (movepart* lid : s.lid_magazine) lid->fall();
  station.cycle_drawn();
  return !station.quit_requested() && station.present();
}

void run_simulation(scene& s, operator_station& station, IOsharemem_server& server, cycle_state& state) {
  server.give_up_lock_wait_when([&] { return station.must_end_wait(); });
  while (simulation_cycle(s, station, server, state)) usleep(5000);
  server.give_up_lock_wait_when(nullptr);
}
