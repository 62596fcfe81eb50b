/*
 * Moves parts built from rectangles placed at offsets from a reference position held in doubles.
 * Each move shifts the position, then asks the registry whether the part now overlaps another. A
 * refused move puts the old position back before repainting. A carried part is owned: it moves
 * first with its carrier and is drawn, erased and destroyed together with it. Painting happens
 * only when begin_drawing() can make the window current.
 */
#include "objgraphiques.h"

#include "drawing_target.h"
#include "pixel_rules.h"

#include <FL/fl_draw.H>
#include <algorithm>
#include <cmath>

namespace {

void fill(int x, int y, int w, int h, unsigned int colour) {
  fl_color(colour);
  fl_rectf(x, y, w, h);
}

}  // namespace

// Registration is done at once through define().
movepart::movepart(movepart_manager& registry, Fl_Window* window, unsigned int background) {
  define(registry, window, background);
}

movepart::movepart() = default;

movepart::~movepart() {
  // Leaves the registry before erasing. The carried part's own destructor then leaves the registry
  // and erases itself as well.
  if (registry) registry->suppart(this);
  if (window) undraw();
  delete carried;
}

void movepart::define(movepart_manager& registry, Fl_Window* window, unsigned int background) {
  this->window = window;
  this->background = background;
  this->registry = &registry;
  x = 0;
  y = 0;
  registry.addpart(this);
}

// Keeps the reach up to date. Example: add(-2, 5, 10, 4) on an empty part gives left -2, top 5,
// right 8 and bottom 9.
void movepart::add(double dx, double dy, int w, int h, unsigned int colour) {
  x_offsets.push_back(dx);
  y_offsets.push_back(dy);
  widths.push_back(w);
  heights.push_back(h);
  colours.push_back(colour);
  reach_left = std::min(reach_left, dx);
  reach_top = std::min(reach_top, dy);
  reach_right = std::max(reach_right, dx + w);
  reach_bottom = std::max(reach_bottom, dy + h);
}

void movepart::link(movepart* p) {
  carried = p;
  // The flag on p stops it from falling by itself and from being moved twice by parts_fall().
  if (p) p->carried_flag = 1;
}

void movepart::unlink() {
  if (carried) carried->carried_flag = 0;
  carried = nullptr;
}

int movepart::is_linked() { return carried_flag; }

movepart* movepart::part_have_link() { return carried; }

int movepart::my_background_color() { return static_cast<int>(background); }

bool movepart::begin_drawing() { return make_current_if_shown(window); }

// A part that was never given a registry has nothing to collide with.
bool movepart::collides() { return registry && registry->collision(this); }

void movepart::draw() {
  if (begin_drawing()) {
    for_each_rectangle([this](double ox, double oy, int w, int h, unsigned int c) {
      fill(rounded(ox + x), rounded(oy + y), w, h, c);
    });
  }
  // Painted after its carrier, so it shows on top.
  if (carried) carried->draw();
}

void movepart::undraw() {
  if (begin_drawing()) {
    for_each_rectangle([this](double ox, double oy, int w, int h, unsigned int) {
      fill(rounded(ox + x), rounded(oy + y), w, h, background);
    });
  }
  if (carried) carried->undraw();
}

int movepart::moveredraw(double dx, double dy) {
  // The carried part goes first, so it is tested against the carrier's old place.
  if (carried) {
    int carried_result = carried->moveredraw(dx, dy);
    // A refused move of the carried part refuses the whole move before the carrier has moved.
    if (carried_result != 0) return carried_result;
  }
  double old_x = x;
  double old_y = y;
  x += dx;
  y += dy;
  int result = 0;
  if (collides()) {
    result = 1;
    x = old_x;
    y = old_y;
    // The carried part already moved, so it is sent back by the opposite amount.
    if (carried) carried->moveredraw(-dx, -dy);
  }
  // Called after a refusal too. Then x equals old_x and y equals old_y, so nothing is painted.
  if (begin_drawing()) repaint_after_move(old_x, old_y, dx, dy);
  return result;
}

// Erases only the strips the move uncovered, then paints the part at its new place.
// After a refused move the position is the old one and nothing is painted.
void movepart::repaint_after_move(double old_x, double old_y, double dx, double dy) {
  for_each_rectangle([&](double ox, double oy, int w, int h, unsigned int c) {
    auto paint_new_place = [&] { fill(rounded(ox + x), rounded(oy + y), w, h, c); };
    if (x > old_x) {
      // The erased strip starts one pixel left of the old left edge and is rounded(dx) + 1 wide,
      // covering what the move uncovered plus one pixel.
      fill(rounded(ox + old_x) - 1, rounded(oy + old_y), rounded(dx) + 1, h, background);
      paint_new_place();
    } else if (x < old_x) {
      // Here dx is negative, so 1 - rounded(dx) is the uncovered width plus one, starting at the
      // new right edge.
      fill(rounded(ox + x + w), rounded(oy + y), 1 - rounded(dx), h, background);
      paint_new_place();
    }
    if (y > old_y) {
      fill(rounded(ox + old_x), rounded(oy + old_y), w, rounded(dy) + 1, background);
      paint_new_place();
    } else if (y < old_y) {
      fill(rounded(ox + x), rounded(oy + y + h), w, -truncated(dy), background);
      paint_new_place();
    }
  });
}

int movepart::absmoveredraw(double X, double Y) {
  // Decided once, so the erase and the repaint both happen or neither does.
  bool drawing = begin_drawing();
  double old_x = x;
  double old_y = y;
  if (drawing) paint_at_truncated(false);
  // Example: smallest x offset -5 and X = 100 give x = 105, so the leftmost rectangle starts at
  // 100.
  x = X - smallest_x_offset();
  y = Y - smallest_y_offset();
  int result = 0;
  if (collides()) {
    result = 1;
    x = old_x;
    y = old_y;
  }
  // Painted also after a refusal, so the part still shows at its old place.
  if (drawing) paint_at_truncated(true);
  return result;
}

void movepart::paint_at_truncated(bool own_colours) {
  for_each_rectangle([&](double ox, double oy, int w, int h, unsigned int c) {
    fill(truncated(ox + x), truncated(oy + y), w, h, own_colours ? c : background);
  });
}

int movepart::fall() {
  // A carried part reports 1, as if refused, and moves only with its carrier.
  if (carried_flag) return carried_flag;
  // A one-pixel move down, refused like any other move when it would collide.
  return moveredraw(0, 1.0);
}
