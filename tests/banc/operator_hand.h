// The operator's hand on the line's window: the left button pressed, released or
// clicked on a widget through xdotool, as a person does it, each event known to have
// been taken by the display server before the call returns. A line held still between
// two cycles then finds the events waiting at its next look at the window.
#pragma once

#include "xscreen.h"

#include <string>

struct _XDisplay;

namespace testsupport {

// A widget of the line's window, in the window's coordinates.
struct widget_place {
  const char* label;
  int x, y, w, h;
};

class operator_hand {
 public:
  operator_hand();  // opens $DISPLAY; fails the test when there is none
  ~operator_hand();  // a button left down (a test failed on the way) comes up for the next tests
  operator_hand(const operator_hand&) = delete;
  operator_hand& operator=(const operator_hand&) = delete;

  // The window titled `title`; fails the test after `seconds` without it.
  void find_window(const std::string& title, double seconds);
  // The button goes down on the widget and stays down.
  void press(const widget_place& widget);
  // The button, down, comes up where it is.
  void release();
  // Down and up on the widget.
  void click(const widget_place& widget);

 private:
  void move_to(const widget_place& widget);
  void left_button(const char* xdotool_action, bool down);

  XScreen screen_;
  Window window_ = 0;
  bool down_ = false;
  // A connection of its own: the server answers it only after the events it was sent.
  _XDisplay* display_ = nullptr;
};

}  // namespace testsupport
