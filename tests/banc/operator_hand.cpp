#include <gtest/gtest.h>

#include "operator_hand.h"

#include "eventually.h"
#include "process.h"

#include <X11/Xlib.h>
#include <chrono>
#include <thread>

namespace testsupport {

namespace {

// Events the server has taken are written to the window's connection when the server
// next flushes its clients, at the latest before it sleeps: a short wait covers it.
constexpr auto kDeliverySettle = std::chrono::milliseconds(20);

}  // namespace

operator_hand::operator_hand() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) ADD_FAILURE() << "no X display";
}

operator_hand::~operator_hand() {
  if (down_) run_process({"/usr/bin/xdotool", "mouseup", "1"}, 10);
  if (display_ != nullptr) XCloseDisplay(display_);
}

void operator_hand::find_window(const std::string& title, double seconds) {
  window_ = screen_.find_window(title, seconds);
  ASSERT_NE(window_, 0u) << "no window \"" << title << "\"";
}

void operator_hand::press(const widget_place& widget) {
  ASSERT_NO_FATAL_FAILURE(move_to(widget));
  ASSERT_NO_FATAL_FAILURE(left_button("mousedown", true));
}

void operator_hand::release() { ASSERT_NO_FATAL_FAILURE(left_button("mouseup", false)); }

void operator_hand::click(const widget_place& widget) {
  ASSERT_NO_FATAL_FAILURE(press(widget));
  ASSERT_NO_FATAL_FAILURE(release());
}

void operator_hand::move_to(const widget_place& widget) {
  ASSERT_NE(window_, 0u) << "the window was not found";
  const auto [x, y] = screen_.origin(window_);
  ASSERT_NO_FATAL_FAILURE(move_pointer(screen_, x + widget.x + widget.w / 2, y + widget.y + widget.h / 2))
      << "on " << widget.label;
}

// xdotool's own connection may still be read by the server after xdotool has ended:
// the button's state, asked on this connection, tells when the event was taken.
void operator_hand::left_button(const char* xdotool_action, bool down) {
  ASSERT_NE(display_, nullptr);
  const ProcessResult done = run_process({"/usr/bin/xdotool", xdotool_action, "1"}, 10);
  ASSERT_EQ(done.status, 0) << "xdotool " << xdotool_action << ": " << done.err;
  down_ = down;
  const bool taken = eventually(
      [&] {
        ::Window root, child;
        int root_x, root_y, x, y;
        unsigned mask = 0;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y, &mask);
        return ((mask & Button1Mask) != 0) == down;
      },
      5, std::chrono::milliseconds(1));
  ASSERT_TRUE(taken) << "the server does not show the button " << (down ? "down" : "up") << " after xdotool "
                     << xdotool_action;
  std::this_thread::sleep_for(kDeliverySettle);
}

}  // namespace testsupport
