// A plain window shown on the display and settled, for objects that draw straight
// into it. A plain window, not a double-buffered one: redrawing a widget of a
// double-buffered window swaps the whole window and wipes direct drawing.
#pragma once

#include "pixels.h"

#include <FL/Fl_Window.H>

namespace testsupport {

// Lets the server map a shown window and the toolkit paint its first exposure, so that
// no late exposure paints over what a test draws afterwards.
void settle(Fl_Window& window);

class ShownWindow {
 public:
  ShownWindow(int w, int h);
  ~ShownWindow();
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

  Fl_Window& window() { return window_; }
  Fl_Window* get() { return &window_; }
  // Paints the whole window in one colour, so that what is drawn, erased or left
  // alone afterwards can be told apart.
  void paint(Fl_Color colour);
  Rgb pixel(int x, int y);

 private:
  Fl_Window window_;
};

}  // namespace testsupport
