// The registry sets parts aside by a rough test before walking their rectangles. Its
// answers must be those of the plain search over every rectangle of every part: random
// scenes of random parts moved, grown, removed and added, where each move, each
// collision and each presence question is answered as the plain search answers it.
#include <gtest/gtest.h>

#include "objgraphiques.h"

#include <FL/Enumerations.H>
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rect {
  double ox, oy;
  int w, h;
};

// A part as the test knows it: its rectangles, and its reference position followed
// through every accepted move in the part's own arithmetic.
struct known_part {
  std::unique_ptr<movepart> part;
  std::vector<Rect> rects;
  double x = 0, y = 0;
};

int truncated(double v) { return static_cast<int>(v); }

// The plain search: strict overlap of the sums truncated, as the registry defines it.
bool plain_overlap(const known_part& a, double ax_, double ay_, const known_part& b) {
  int ax = truncated(ax_), ay = truncated(ay_), bx = truncated(b.x), by = truncated(b.y);
  for (const Rect& ra : a.rects) {
    int al = truncated(ra.ox + ax), at = truncated(ra.oy + ay);
    for (const Rect& rb : b.rects) {
      int bl = truncated(rb.ox + bx), bt = truncated(rb.oy + by);
      if (bt + rb.h > at && at + ra.h > bt && bl + rb.w > al && al + ra.w > bl) return true;
    }
  }
  return false;
}

// Edges included, offset and position truncated apart.
bool plain_covers(const known_part& p, int px, int py) {
  for (const Rect& r : p.rects) {
    int left = truncated(r.ox) + truncated(p.x), top = truncated(r.oy) + truncated(p.y);
    if (top <= py && py <= top + r.h && left <= px && px <= left + r.w) return true;
  }
  return false;
}

// What the plain search says of `moving` standing at (x, y) among the others.
int plain_collision(const std::vector<known_part>& parts, size_t moving, double x, double y) {
  for (size_t j = 0; j < parts.size(); ++j)
    if (j != moving && plain_overlap(parts[moving], x, y, parts[j])) return 1;
  return 0;
}

int plain_busy(const std::vector<known_part>& parts, int px, int py) {
  for (const known_part& p : parts)
    if (plain_covers(p, px, py)) return 1;
  return 0;
}

// The placement of absmoveredraw: the smallest offsets, 2000 when there are none.
double smallest(const std::vector<Rect>& rects, double Rect::*offset) {
  double least = 2000;
  for (const Rect& r : rects) least = std::min(least, r.*offset);
  return least;
}

struct scene_case {
  const char* label;
  int parts;
  double area_left, area_top, area_right, area_bottom;  // where parts and probes fall
  double offset_spread;   // rectangle offsets within +-spread of the part's position
  int largest_side;
  std::vector<double> steps;  // the moves' components, either sign
  unsigned seed;
};

const scene_case scene_cases[] = {
    {"crowded small parts astride the origin, truncated towards zero",
     25, -20, -20, 20, 20, 6, 5, {0.1, 0.5, 0.9, 1, 1.5, 2.7}, 1},
    {"a full registry of wide parts with offsets far from their position",
     movepart_manager::capacity, 0, 0, 600, 400, 300, 40, {0.25, 1, 3.5}, 2},
    {"long boxes in a row moved by fractions, mostly touching",
     30, 0, 0, 800, 60, 2, 50, {0.2, 0.75, 1}, 3},
    {"tiny parts on fractional pixels",
     60, -5.5, -5.5, 30.5, 30.5, 0.5, 2, {0.05, 0.3, 0.45, 0.95}, 4},
};

class random_scene {
 public:
  int answers[2] = {};  // how often the plain search answered 0, and 1

  explicit random_scene(const scene_case& c) : c(c), random(c.seed) {
    for (int i = 0; i < c.parts; ++i) parts.push_back(new_part());
  }

  // One random operation; a description of it when the registry answered otherwise
  // than the plain search, else "".
  std::string step() {
    switch (pick(0, 9)) {
      case 0: return ask_collision();
      case 1: case 2: return ask_busy();
      case 3: return place();
      case 4: return grow();
      case 5: return renew();
      default: return move();
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  double within(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
  // Whole and fractional values alike, so that edges land on and around pixel borders.
  double coordinate(double low, double high) {
    double v = within(low, high);
    return pick(0, 2) == 0 ? static_cast<int>(v) : v;
  }
  double step_component() {
    double v = c.steps[static_cast<size_t>(pick(0, static_cast<int>(c.steps.size()) - 1))];
    int sign = pick(-1, 1);
    return sign * v;
  }
  size_t any_part() { return static_cast<size_t>(pick(0, static_cast<int>(parts.size()) - 1)); }

  Rect new_rect() {
    return {coordinate(-c.offset_spread, c.offset_spread), coordinate(-c.offset_spread, c.offset_spread),
            pick(1, c.largest_side), pick(1, c.largest_side)};
  }

  // Registered first, then given its rectangles around some place of the scene, as the
  // line builds its boxes; a few have none at all. Overlaps are allowed at registration.
  known_part new_part() {
    known_part k;
    k.part = std::make_unique<movepart>(registry, nullptr, FL_WHITE);
    double cx = coordinate(c.area_left, c.area_right), cy = coordinate(c.area_top, c.area_bottom);
    for (int n = pick(0, 3); n > 0; --n) {
      Rect r = new_rect();
      r.ox += cx;
      r.oy += cy;
      k.rects.push_back(r);
      k.part->add(r.ox, r.oy, r.w, r.h, FL_RED);
    }
    return k;
  }

  std::string move() {
    size_t i = any_part();
    known_part& k = parts[i];
    double dx = step_component(), dy = step_component();
    double nx = k.x + dx, ny = k.y + dy;
    int expected = plain_collision(parts, i, nx, ny);
    int answer = k.part->moveredraw(dx, dy);
    if (answer == 0) {
      k.x = nx;
      k.y = ny;
    }
    return differs("move by " + pair(dx, dy), answer, expected, i);
  }

  std::string place() {
    size_t i = any_part();
    known_part& k = parts[i];
    double X = coordinate(c.area_left, c.area_right), Y = coordinate(c.area_top, c.area_bottom);
    double nx = X - smallest(k.rects, &Rect::ox), ny = Y - smallest(k.rects, &Rect::oy);
    int expected = plain_collision(parts, i, nx, ny);
    int answer = k.part->absmoveredraw(X, Y);
    if (answer == 0) {
      k.x = nx;
      k.y = ny;
    }
    return differs("placement at " + pair(X, Y), answer, expected, i);
  }

  std::string ask_collision() {
    size_t i = any_part();
    return differs("collision", registry.collision(parts[i].part.get()),
                   plain_collision(parts, i, parts[i].x, parts[i].y), i);
  }

  std::string ask_busy() {
    int px = static_cast<int>(within(c.area_left - c.offset_spread, c.area_right + c.offset_spread));
    int py = static_cast<int>(within(c.area_top - c.offset_spread, c.area_bottom + c.offset_spread));
    int expected = plain_busy(parts, px, py);
    int answer = registry.busy_position(px, py);
    ++answers[expected];
    if (answer == expected) return "";
    std::ostringstream out;
    out << "busy_position(" << px << ", " << py << ") answered " << answer << ", the plain search " << expected;
    return out.str();
  }

  // A rectangle added to a registered part, which may now overlap another.
  std::string grow() {
    size_t i = any_part();
    parts[i].rects.push_back(new_rect());
    const Rect& r = parts[i].rects.back();
    parts[i].part->add(r.ox, r.oy, r.w, r.h, FL_RED);
    return ask_collision_of(i, "collision after a rectangle was added");
  }

  // A part leaves the registry and a new one enters at the end of its order.
  std::string renew() {
    parts.erase(parts.begin() + static_cast<long>(any_part()));
    parts.push_back(new_part());
    return ask_collision_of(parts.size() - 1, "collision of a part just entered");
  }

  std::string ask_collision_of(size_t i, const std::string& what) {
    return differs(what, registry.collision(parts[i].part.get()), plain_collision(parts, i, parts[i].x, parts[i].y), i);
  }

  static std::string pair(double a, double b) {
    std::ostringstream out;
    out.precision(17);
    out << "(" << a << ", " << b << ")";
    return out.str();
  }

  std::string differs(const std::string& what, int answer, int expected, size_t i) {
    ++answers[expected];
    if (answer == expected) return "";
    std::ostringstream out;
    out.precision(17);
    out << what << " of part " << i << " at " << pair(parts[i].x, parts[i].y) << " with " << parts[i].rects.size()
        << " rectangles: registry " << answer << ", plain search " << expected;
    return out.str();
  }

  const scene_case& c;
  std::mt19937 random;
  // Declared before the parts: they leave it when they are destroyed.
  movepart_manager registry;
  std::vector<known_part> parts;
};

TEST(RegistrySearch, RoughTestNeverChangesAnAnswerOfThePlainSearch) {
  const int operations = 6000;
  for (const scene_case& c : scene_cases) {
    random_scene scene(c);
    for (int n = 0; n < operations; ++n) ASSERT_EQ(scene.step(), "") << c.label << ", operation " << n;
    // A scene where every answer is the same would prove nothing.
    EXPECT_GT(scene.answers[0], operations / 20) << c.label;
    EXPECT_GT(scene.answers[1], operations / 20) << c.label;
  }
}

}  // namespace
