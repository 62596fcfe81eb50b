/*
 * Plays a scenario's operator for the line. press queues clicks with their cycle, or sets the
 * window of cycles during which a button is held. start_cycle sets the current cycle, and
 * next_action and held answer against it.
 */
#include "scenario_station.h"

namespace banc {

namespace {

operator_button held_button(button which) {
  switch (which) {
    case button::interv: return operator_button::interv;
    case button::init: return operator_button::init;
    case button::dc: return operator_button::dc;
    case button::ac: return operator_button::ac;
    case button::atu: return operator_button::atu;
    // pv is the only button left for the default, since press returns before this for piece and
    // couvercle.
    default: return operator_button::pv;
  }
}

}  // namespace

void scenario_station::press(button which, long cycle, long cycles) {
  if (which == button::piece || which == button::couvercle) {
    clicks_.emplace_back(cycle, which == button::piece ? operator_action::piece : operator_action::couvercle);
    return;
  }
  hold& h = holds_[static_cast<int>(held_button(which))];
  h.from = cycle;
  // A hold covers the cycles from `from` up to, but not including, `until`. A press at 10 for 0
  // cycles is still held in cycle 10. A later press of the same button replaces the earlier
  // window.
  h.until = cycle + (cycles < 1 ? 1 : cycles);
}

operator_action scenario_station::next_action() {
  // One click leaves per call, and only once its cycle has come. Two clicks due by the same cycle
  // come out on successive calls.
  if (clicks_.empty() || clicks_.front().first > cycle_) return operator_action::none;
  const operator_action action = clicks_.front().second;
  clicks_.pop_front();
  return action;
}

bool scenario_station::held(operator_button which) {
  const hold& h = holds_[static_cast<int>(which)];
  return h.from <= cycle_ && cycle_ < h.until;
}

}  // namespace banc
