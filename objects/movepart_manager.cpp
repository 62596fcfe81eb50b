#include "objgraphiques.h"

#include "formspp.h"
#include "pixel_rules.h"

#include <FL/Enumerations.H>
#include <cstdlib>
#include <iostream>

namespace {

// A rectangle in registry pixels: right and bottom are left + w and top + h.
struct span {
  int left, top, right, bottom;
};

// Strict on all four sides: rectangles that only share an edge do not overlap.
bool overlap(const span& a, const span& b) {
  return b.bottom > a.top && a.bottom > b.top && b.right > a.left && a.right > b.left;
}

// The exact tests truncate the position and the offset, apart or summed: an edge then
// lies less than two pixels from where the doubles place it. Three leave room for the
// rounding of the sums.
constexpr double truncation_margin = 3;

}  // namespace

// Where a part's rectangles may reach in the window, in doubles: every edge of theirs
// lies strictly inside.
struct movepart_manager::reach {
  double left, top, right, bottom;

  // Exact overlap needs one part's right edge beyond the other's left one, and the same
  // for the other three pairs of edges.
  bool meets(const reach& other) const {
    return right > other.left && other.right > left && bottom > other.top && other.bottom > top;
  }
  bool holds(int px, int py) const { return left < px && px < right && top < py && py < bottom; }
};

movepart_manager::reach movepart_manager::widened_reach(const movepart& part) {
  return {part.x + part.reach_left - truncation_margin, part.y + part.reach_top - truncation_margin,
          part.x + part.reach_right + truncation_margin, part.y + part.reach_bottom + truncation_margin};
}

movepart_manager::movepart_manager() = default;

void movepart_manager::addpart(movepart* p) {
  if (count >= capacity) {
    std::cerr << "too many part !" << std::endl;
    std::exit(1);
  }
  entries[count++] = p;
}

// i advances after a removal too, so of two consecutive entries of p only the first
// goes in one call.
void movepart_manager::suppart(movepart* p) {
  for (int i = 0; i < count; ++i) {
    if (entries[i] != p) continue;
    for (int j = i + 1; j < count; ++j) entries[j - 1] = entries[j];
    --count;
    entries[count] = nullptr;
  }
}

int movepart_manager::index_of(movepart* p) {
  for (int i = 0; i < count; ++i)
    if (entries[i] == p) return i;
  return -1;
}

int movepart_manager::collision(movepart* p) {
  int own_index = index_of(p);
  if (own_index < 0) {
    std::cerr << "collision: erreur interne !" << std::endl
              << static_cast<const void*>(p) << std::endl;
    std::exit(1);
  }
  const reach own_reach = widened_reach(*p);
  // Compared by index: a second entry of p itself counts as another part.
  for (int j = 0; j < count; ++j) {
    if (j != own_index && widened_reach(*entries[j]).meets(own_reach) && parts_overlap(*entries[j], *p))
      return 1;
  }
  return 0;
}

bool movepart_manager::parts_overlap(movepart& a, movepart& b) {
  int ax = truncated(a.x), ay = truncated(a.y);
  int bx = truncated(b.x), by = truncated(b.y);
  bool found = false;
  a.for_each_rectangle([&](double aox, double aoy, int aw, int ah, unsigned int) {
    if (found) return;
    int al = truncated(aox + ax), at = truncated(aoy + ay);
    span sa{al, at, al + aw, at + ah};
    b.for_each_rectangle([&](double box, double boy, int bw, int bh, unsigned int) {
      int bl = truncated(box + bx), bt = truncated(boy + by);
      if (!found) found = overlap(sa, span{bl, bt, bl + bw, bt + bh});
    });
  });
  return found;
}

// Inclusive on all four sides: a rectangle w pixels wide answers for w + 1 columns.
bool movepart_manager::part_covers(movepart& part, int px, int py) {
  int X = truncated(part.x), Y = truncated(part.y);
  bool covered = false;
  part.for_each_rectangle([&](double ox, double oy, int w, int h, unsigned int) {
    int left = truncated(ox) + X, top = truncated(oy) + Y;
    if (top <= py && py <= top + h && left <= px && px <= left + w) covered = true;
  });
  return covered;
}

int movepart_manager::busy_position(int px, int py) {
  for (int i = 0; i < count; ++i)
    if (widened_reach(*entries[i]).holds(px, py) && part_covers(*entries[i], px, py)) return 1;
  return 0;
}

int movepart_manager::busy_position_debug(int px, int py) {
  fl_line(px - 50, py, px + 50, py, FL_BLACK);
  fl_line(px, py - 50, px, py + 50, FL_BLACK);
  return busy_position(px, py);
}

void movepart_manager::draw() {
  for (int i = 0; i < count; ++i) entries[i]->draw();
}

// A fall can neither add nor remove entries, so walking by index is safe.
void movepart_manager::parts_fall() {
  for (int i = 0; i < count; ++i)
    if (entries[i]->is_linked() == 0) entries[i]->fall();
}
