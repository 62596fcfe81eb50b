#include "queued_widget.h"

#include <FL/Fl.H>

namespace {

// A timer's callback runs inside Fl::wait(), which then sleeps on until the display's
// next event: a widget that the callback queued (do_callback() on a button without a
// callback of its own, as a simulator's timer does) would wait there until the mouse
// moves. The bound looks at the queue again ten times a second, which keeps an idle
// dialog asleep all the same.
const double queue_look_interval = 0.1;

}  // namespace

Fl_Widget* wait_for_queued_widget() {
  if (Fl_Widget* widget = Fl::readqueue()) return widget;
  Fl::wait(queue_look_interval);
  return Fl::readqueue();
}
