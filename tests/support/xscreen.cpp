/*
 * Finds, inspects and drives the windows of other processes over an X connection, the way a user
 * would. `XScreen` holds a single display connection. Its `find_window` searches the whole window
 * tree for a viewable window with a given title, polling until a time limit. The free functions
 * move the pointer and press the button or keys through the `xdotool` program, then poll `XScreen`
 * until the pointer has arrived. `origin` turns window coordinates into screen coordinates for
 * them. Each method except the constructor and destructor assumes the display opened.
 */
#include <gtest/gtest.h>

#include "xscreen.h"

#include "eventually.h"
#include "process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <thread>

namespace testsupport {

namespace {

// XFetchName allocates the name, and it is freed here whether or not it matches.
bool has_title(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  bool match = false;
  if (XFetchName(d, w, &name) && name) {
    match = (title == name);
    XFree(name);
  }
  return match;
}

// A depth-first search from `w`: the first window that carries the title and is viewable wins, and
// the search stops as soon as `found` is non-zero. A titled window that is not yet mapped is
// passed over, so its children are still searched.
Window search_tree(Display* d, Window w, const std::string& title) {
  XWindowAttributes attrs;
  if (has_title(d, w, title) && XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable)
    return w;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = search_tree(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

XScreen::XScreen() {
  display_ = XOpenDisplay(nullptr);
  // A failure is recorded without ending the test; the later calls check `display_` or must not be
  // reached.
  if (!display_) ADD_FAILURE() << "no X display";
}

XScreen::~XScreen() {
  if (display_) XCloseDisplay(display_);
}

Window XScreen::find_window(const std::string& title, double seconds) {
  if (!display_) return 0;
  Window found = 0;
  // Searches again every 20 ms until a match appears or `seconds` run out; `found` keeps the last
  // result, which is 0 on timeout.
  eventually([&] { return (found = search_tree(display_, DefaultRootWindow(display_), title)) != 0; }, seconds,
             std::chrono::milliseconds(20));
  return found;
}

bool XScreen::is_viewable(Window w) {
  XWindowAttributes attrs;
  return display_ && XGetWindowAttributes(display_, w, &attrs) && attrs.map_state == IsViewable;
}

std::pair<int, int> XScreen::origin(Window w) {
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y};
}

Rgb XScreen::pixel(Window w, int x, int y) {
  XSync(display_, False);
  XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) {
    ADD_FAILURE() << "cannot read pixel " << x << "," << y;
    return Rgb{};
  }
  unsigned long p = XGetPixel(image, 0, 0);
  // Each masked channel is shifted by a fixed 16, 8 or 0 bits, which takes 8-bit channels at those
  // positions in the pixel.
  Rgb c{static_cast<unsigned char>((p & image->red_mask) >> 16),
        static_cast<unsigned char>((p & image->green_mask) >> 8),
        static_cast<unsigned char>(p & image->blue_mask)};
  XDestroyImage(image);
  return c;
}

void XScreen::request_close(Window w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW is the request a window manager sends
  // when its close button is pressed.
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, w, False, NoEventMask, &event);
  // XSync makes sure the message has left this process before the caller starts waiting for the
  // window to close.
  XSync(display_, False);
}

bool XScreen::pointer_at(int x, int y) {
  Window root, child;
  int root_x = -1, root_y = -1, win_x, win_y;
  unsigned mask;
  // `root_x` and `root_y` start at -1, so if the query fails they match no on-screen position.
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
  return root_x == x && root_y == y;
}

// xdotool's own wait for the pointer (--sync) waits for a motion, which never comes
// when the pointer already stands there: the arrival is watched here instead.
void move_pointer(XScreen& screen, int x, int y) {
  ProcessResult moved = run_process({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y)}, 10);
  ASSERT_EQ(moved.status, 0) << moved.err;
  // Polls every 5 ms for up to 5 seconds.
  ASSERT_TRUE(eventually([&] { return screen.pointer_at(x, y); }, 5, std::chrono::milliseconds(5))) << "pointer did not reach " << x << "," << y;
}

void press_key(const std::string& key) {
  ProcessResult pressed = run_process({"/usr/bin/xdotool", "key", key}, 10);
  EXPECT_EQ(pressed.status, 0) << pressed.err;
}

namespace {

void move_pointer_into(XScreen& screen, Window w, int x, int y) {
  // Window coordinates become screen coordinates by adding the window's origin on the screen.
  auto [ox, oy] = screen.origin(w);
  move_pointer(screen, ox + x, oy + y);
}

ProcessResult left_button(const char* action) { return run_process({"/usr/bin/xdotool", action, "1"}, 10); }

}  // namespace

void click(XScreen& screen, Window w, int x, int y) {
  // ASSERT_NO_FATAL_FAILURE ends this function too when the pointer move failed, so nothing is
  // clicked at the wrong place.
  ASSERT_NO_FATAL_FAILURE(move_pointer_into(screen, w, x, y));
  ProcessResult clicked = left_button("click");
  EXPECT_EQ(clicked.status, 0) << clicked.err;
}

void hold_button(XScreen& screen, Window w, int x, int y, std::chrono::milliseconds held) {
  ASSERT_NO_FATAL_FAILURE(move_pointer_into(screen, w, x, y));
  ProcessResult pressed = left_button("mousedown");
  ASSERT_EQ(pressed.status, 0) << pressed.err;
  // The button stays down for the whole of `held`, and `mouseup` is sent only after that.
  std::this_thread::sleep_for(held);
  ProcessResult released = left_button("mouseup");
  ASSERT_EQ(released.status, 0) << released.err;
}

}  // namespace testsupport
