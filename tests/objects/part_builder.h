// Parts of one rectangle, the common case of the tests.
#pragma once

#include "objgraphiques.h"

#include <FL/Enumerations.H>
#include <memory>

namespace objects_test {

struct Rect {
  double ox, oy;
  int w, h;
};

// A registered part of one rectangle; without a window it moves without painting.
inline std::unique_ptr<movepart> make_part(movepart_manager& registry, Rect r,
                                           Fl_Window* window = nullptr,
                                           Fl_Color colour = FL_RED,
                                           Fl_Color background = FL_WHITE) {
  auto part = std::make_unique<movepart>(registry, window, background);
  part->add(r.ox, r.oy, r.w, r.h, colour);
  return part;
}

}  // namespace objects_test
