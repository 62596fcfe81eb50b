/*
 * Table-driven test of point_dans_segment, which answers 1 when a point lies within a tolerance of
 * a segment and 0 otherwise. The cases cover vertical, horizontal, oblique and single-point
 * segments and pin the same rules for each: end points count, the order of the ends does not
 * matter, the tolerance is strict, and there is no margin past either end.
 */
#include <gtest/gtest.h>

#include "formspp.h"

namespace {

struct SegmentCase {
  const char* label;
  double px, py, x1, y1, x2, y2, tolerance;
  int expected;
};

// Worked: (3, 0) lies |4*3 - 3*0| / 5 = 2.4 from the line through (0, 0) and (3, 4), so tolerance
// 2.4 answers 0 and 2.41 answers 1; (2, 8) lies about 4.24 from y = x, beyond tolerance 1.
const SegmentCase cases[] = {
    {"vertical, inside the tolerance", 0.5, 5, 0, 0, 0, 10, 1, 1},
    {"vertical, end is inclusive", 0.5, 10, 0, 0, 0, 10, 1, 1},
    {"vertical, ends in either order", 0.5, 10, 0, 10, 0, 0, 1, 1},
    {"vertical, no margin past the end", 0.5, 10.2, 0, 0, 0, 10, 1, 0},
    {"vertical, tolerance is strict", 1, 5, 0, 0, 0, 10, 1, 0},
    {"horizontal, inside the tolerance", 5, -0.5, 0, 0, 10, 0, 1, 1},
    {"horizontal, no margin before the start", -0.1, 0, 0, 0, 10, 0, 1, 0},
    {"horizontal, tolerance is strict", 5, 1, 0, 0, 10, 0, 1, 0},
    {"oblique, near the line", 5, 5.5, 0, 0, 10, 10, 1, 1},
    {"oblique, on the extension outside the box", 10.3, 10.3, 0, 0, 10, 10, 1, 0},
    {"oblique, inside the box but too far", 2, 8, 0, 0, 10, 10, 1, 0},
    {"oblique, ends in either order", 5, 5.5, 10, 10, 0, 0, 1, 1},
    {"oblique, tolerance is strict", 3, 0, 0, 0, 3, 4, 2.4, 0},
    {"oblique, just inside the tolerance", 3, 0, 0, 0, 3, 4, 2.41, 1},
    {"single point, same y and near x", 0.5, 3, 0, 3, 0, 3, 1, 1},
    {"single point, another y", 0, 3.1, 0, 3, 0, 3, 1, 0},
};

TEST(PointDansSegment, AnswersEachKindOfSegmentWithItsOwnBounds) {
  for (const SegmentCase& c : cases) {
    // The label is streamed into the failure message, so a failure names its case.
    EXPECT_EQ(point_dans_segment(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.tolerance), c.expected)
        << c.label;
  }
}

}  // namespace
