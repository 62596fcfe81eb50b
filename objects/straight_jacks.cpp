#include "objgraphiques.h"

#include "drawing_target.h"
#include "formspp.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

namespace {

struct box {
  int x, y, w, h;
};

// What a straight jack shows at one position.
struct jack_picture {
  box body;
  box rod;
  int line_x0, line_y0, line_x1, line_y1;  // the piston, across the body
};

// x, y is the body's top-left corner for the right and bottom jacks, its top-right
// corner for the left ones and its bottom-left corner for the top ones. The rod starts
// at the piston and reaches out in the direction of travel, pushing the head placed
// at its end.
jack_picture picture_rightwards(int x, int y, int L, int W, int Rl, int Rw, int P) {
  return {{x, y, L, W}, {x + P, y + W / 2 - Rw / 2, Rl, Rw}, x + P, y, x + P, y + W - 1};
}

jack_picture picture_leftwards(int x, int y, int L, int W, int Rl, int Rw, int P) {
  return {{x - L, y, L, W}, {x - P - Rl, y + W / 2 - Rw / 2, Rl, Rw}, x - P, y, x - P,
          y + W - 1};
}

jack_picture picture_downwards(int x, int y, int L, int W, int Rl, int Rw, int P) {
  return {{x, y, W, L}, {x + W / 2 - Rw / 2, y + P, Rw, Rl}, x, y + P, x + W - 1, y + P};
}

jack_picture picture_upwards(int x, int y, int L, int W, int Rl, int Rw, int P) {
  return {{x, y - L, W, L}, {x + W / 2 - Rw / 2, y - P - Rl, Rw, Rl}, x, y - P, x + W - 1,
          y - P};
}

void fill(const box& b, unsigned int colour) {
  fl_color(colour);
  fl_rectf(b.x, b.y, b.w, b.h);
}

}  // namespace

// The head follows the last step; a blocked head stalls the jack, and the rod and
// piston are then drawn where the head stayed.
void jack::draw_travelling(travel direction) {
  bool drawing = make_current_if_shown(window);
  double d = position - previous_position;
  bool along_x = direction == travel::rightwards || direction == travel::leftwards;
  bool backwards = direction == travel::leftwards || direction == travel::upwards;
  double head_move = backwards ? -d : d;
  if (head && head->moveredraw(along_x ? head_move : 0, along_x ? 0 : head_move) == 1)
    unreact();
  if (drawing) paint_body_rod_piston(direction);
  partdraw();
}

void jack::paint_body_rod_piston(travel direction) {
  jack_picture (*picture_of)(int, int, int, int, int, int, int) = picture_upwards;
  switch (direction) {
    case travel::rightwards: picture_of = picture_rightwards; break;
    case travel::leftwards: picture_of = picture_leftwards; break;
    case travel::downwards: picture_of = picture_downwards; break;
    case travel::upwards: break;
  }
  jack_picture p = picture_of(x, y, stroke, body_width, rod_length, rod_width,
                              static_cast<int>(position));
  fl_rectbound(p.body.x, p.body.y, p.body.w, p.body.h, FL_BLUE);
  fl_rectbound(p.rod.x, p.rod.y, p.rod.w, p.rod.h, FL_BLACK);
  fl_line(p.line_x0, p.line_y0, p.line_x1, p.line_y1, FL_BLACK);
}

// The body and the rod, whose lower end may lie past the body.
void jack::undraw_downward() {
  if (!make_current_if_shown(window)) return;
  jack_picture p = picture_downwards(x, y, stroke, body_width, rod_length, rod_width,
                                     static_cast<int>(position));
  fill({x, y, body_width + 1, stroke + 1}, background);
  fill(p.rod, background);
}

// The head is not moved by the change of anchor.
void jack::draw_downward_at(int nx, int ny) {
  if (nx != x || ny != y) {
    undraw_downward();
    x = nx;
    y = ny;
  }
  draw_travelling(travel::downwards);
}

void rdjack::draw() { draw_travelling(travel::rightwards); }
void ldjack::draw() { draw_travelling(travel::leftwards); }
void bdjack::draw() { draw_travelling(travel::downwards); }
void tdjack::draw() { draw_travelling(travel::upwards); }
void bdjack::undraw() { undraw_downward(); }
void bdjack::draw(int nx, int ny) { draw_downward_at(nx, ny); }

void rsjack::draw() { draw_travelling(travel::rightwards); }
void lsjack::draw() { draw_travelling(travel::leftwards); }
void bsjack::draw() { draw_travelling(travel::downwards); }
void tsjack::draw() { draw_travelling(travel::upwards); }
void bsjack::undraw() { undraw_downward(); }
void bsjack::draw(int nx, int ny) { draw_downward_at(nx, ny); }

// These three start fully retracted.
rsjack::rsjack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
               int rod_width, double out_speed, double in_speed, movepart* head)
    : sjack(window, x, y, stroke, body_width, rod_length, rod_width, out_speed, in_speed,
            head, 0) {}

lsjack::lsjack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
               int rod_width, double out_speed, double in_speed, movepart* head)
    : sjack(window, x, y, stroke, body_width, rod_length, rod_width, out_speed, in_speed,
            head, 0) {}

tsjack::tsjack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
               int rod_width, double out_speed, double in_speed, movepart* head)
    : sjack(window, x, y, stroke, body_width, rod_length, rod_width, out_speed, in_speed,
            head, 0) {}
