// The trapdoor, part of the animated process objects (objgraphiques.h).
#pragma once

class Fl_Window;

// A trapdoor: a flap turning about its hinge, drawn as one line. It paints into the
// current drawing target.
class trappe {
 public:
  // x, y is the hinge; the closed flap runs along +x when horizontal is set, down
  // along +y otherwise. Black on the toolkit's background until the colours are set.
  trappe(Fl_Window* window, int x, int y, int length, double angle, int state,
         int horizontal);

  void set_background_colour(unsigned int colour);
  void set_drawing_colour(unsigned int colour);
  // 1 open; the flap moves at the next draw().
  void set_state(int state);
  void draw();

 private:
  void draw_flap(int open);

  Fl_Window* window;
  unsigned int background;     // erases the flap of the other state
  unsigned int drawing_colour;
  int x, y;                    // hinge
  int length;                  // R
  double angle;                // opening angle in radians
  int state;                   // 1 open
  int drawn_state;             // state at the last draw(); starts as the other state
  int horizontal;              // 1 when the closed flap lies along x
};
