/*
 * Tests whether a point lies on a segment: an axis-aligned segment by coordinate range and offset,
 * any other by its bounding box and then the perpendicular distance.
 */
#include "formspp.h"

#include <cmath>

namespace {

// Below this a difference of coordinates counts as none.
const double epsilon = 1e-10;

bool between(double v, double a, double b) {
  return (a <= v && v <= b) || (b <= v && v <= a);
}

}  // namespace

int point_dans_segment(double px, double py, double x1, double y1, double x2, double y2,
                       double tolerance) {
  if (std::fabs(x1 - x2) <= epsilon)
    return between(py, y1, y2) && std::fabs(px - x1) < tolerance;
  if (std::fabs(y1 - y2) <= epsilon)
    return between(px, x1, x2) && std::fabs(py - y1) < tolerance;
  if (!between(px, x1, x2) || !between(py, y1, y2)) return 0;
  double dx = x1 - x2;
  double dy = y1 - y2;
  double length = std::sqrt(dx * dx + dy * dy);
  if (length <= epsilon) return 0;
  // Cross product over length: for (0,0)-(4,3) and the point (4,0), |4 * -3 - (-4) * 0| / 5 = 2.4.
  double distance = std::fabs((px - x1) * dy - dx * (py - y1)) / length;
  return tolerance > distance;
}
