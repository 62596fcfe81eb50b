/*
 * Shows a plain window on the display and waits until the toolkit has finished painting it, so
 * that tests can draw into it and read single pixels back. `settle` runs once, from the
 * constructor, before any test drawing. `paint` gives every pixel one known colour, and `pixel`
 * reads a pixel through `window_pixel`.
 */
#include "shown_window.h"

#include "window_pixels.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <chrono>
#include <stdexcept>

namespace testsupport {

void settle(Fl_Window& window) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits until the window is both mapped and free of pending damage, polling the toolkit every 10
  // ms and giving up after 10 seconds.
  while (!window.visible() || window.damage()) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the test window was never shown");
    Fl::wait(0.01);
  }
  // XSync and then Fl::check, three times over, so that events the server sends in answer to
  // earlier ones are handled before the test draws.
  for (int round = 0; round < 3; ++round) {
    XSync(fl_display, False);
    Fl::check();
  }
}

ShownWindow::ShownWindow(int w, int h) : window_(0, 0, w, h, "objects under test") {
  window_.end();
  window_.show();
  settle(window_);
}

ShownWindow::~ShownWindow() {
  // Fl::check lets the unmapping happen now, before the next test opens its own window.
  window_.hide();
  Fl::check();
}

void ShownWindow::paint(Fl_Color colour) {
  window_.make_current();
  fl_color(colour);
  fl_rectf(0, 0, window_.w(), window_.h());
}

Rgb ShownWindow::pixel(int x, int y) { return window_pixel(window_, x, y); }

}  // namespace testsupport
