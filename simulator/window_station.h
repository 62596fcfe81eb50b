// The line's window as the operator's station: its buttons, read through the
// toolkit's queue of clicked widgets.
#pragma once

#include "operator_station.h"

#include <deque>
#include <functional>

class Fl_Widget;
class scene;

class window_station : public operator_station {
 public:
  explicit window_station(scene& s);

  // A clicked widget that is not one of the line's goes to `handler`, in the cycle that
  // takes it (chaine --defauts gives the teacher's panel).
  void hand_other_clicks_to(std::function<void(Fl_Widget*)> handler);

  operator_action next_action() override;
  bool held(operator_button button) override;
  bool present() override;
  bool quit_requested() override { return quit_; }
  bool must_end_wait() override;
  void cycle_drawn() override;

 private:
  Fl_Widget* next_click();

  scene& line_;
  bool quit_ = false;
  // Clicks taken from the toolkit's queue while the line waited for the lock, acted on
  // one per cycle before the queue's.
  std::deque<Fl_Widget*> kept_clicks_;
  std::function<void(Fl_Widget*)> other_clicks_;
};
