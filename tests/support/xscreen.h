// Looking at and clicking on the windows of other processes, as a user would.
#pragma once

#include "pixels.h"

#include <chrono>
#include <string>
#include <utility>

struct _XDisplay;

namespace testsupport {

// An X window identifier; Xlib's own header is kept out of the tests, whose macros
// collide with GoogleTest's.
using Window = unsigned long;

class XScreen {
 public:
  XScreen();  // opens $DISPLAY; fails the test when there is none
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  // The top-level window whose title is `title`, mapped on screen; 0 after `seconds`.
  Window find_window(const std::string& title, double seconds);
  bool is_viewable(Window w);
  // Position of the window's (0, 0) on the screen.
  std::pair<int, int> origin(Window w);
  // One pixel of a window, in the window's coordinates, after all drawing has reached the server.
  Rgb pixel(Window w, int x, int y);
  // Asks the window to close, as the window manager's close button does.
  void request_close(Window w);
  bool pointer_at(int x, int y);  // screen coordinates

 private:
  _XDisplay* display_ = nullptr;
};

// Moves the pointer to a screen position, through xdotool, and waits until it is there.
void move_pointer(XScreen& screen, int x, int y);
// A key pressed and released (an xdotool key name), sent to the window under the pointer.
void press_key(const std::string& key);
// A left click at a window position, sent through xdotool.
void click(XScreen& screen, Window w, int x, int y);
// The left button pressed at a window position and released after `held`: a push button
// reads 1 only while it is held, so the press must last long enough for cycles to see it.
void hold_button(XScreen& screen, Window w, int x, int y, std::chrono::milliseconds held);

}  // namespace testsupport
