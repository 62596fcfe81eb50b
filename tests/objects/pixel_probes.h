// Pixels expected in a shown test window, for the objects that draw straight into it.
#pragma once

#include <gtest/gtest.h>

#include "shown_window.h"

#include <vector>

namespace objects_test {

// Painted over the whole window first, so that erased (background) and untouched
// pixels can be told apart.
const Fl_Color canvas = FL_YELLOW;
const Fl_Color background = FL_WHITE;

struct Probe {
  int x, y;
  Fl_Color expected;
};

inline void expect_pixels(testsupport::ShownWindow& shown, const std::vector<Probe>& probes,
                          const char* label) {
  for (const Probe& p : probes) {
    EXPECT_EQ(shown.pixel(p.x, p.y), testsupport::rgb_of(p.expected))
        << label << " at (" << p.x << ", " << p.y << ")";
  }
}

}  // namespace objects_test
