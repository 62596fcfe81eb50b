/*
 * Lets each object paint only into a window that exists and is shown.
 */
#include "drawing_target.h"

#include <FL/Fl_Window.H>

bool make_current_if_shown(Fl_Window* window) {
  if (!window || !window->shown()) return false;
  window->make_current();
  return true;
}
