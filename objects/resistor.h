// The heating resistor, part of the animated process objects (objgraphiques.h).
#pragma once

class Fl_Window;

// A hairpin heating element drawn in thick lines, red while heating. It paints into
// the current drawing target.
class resistor {
 public:
  // x, y is the centre. Black and not heating until set otherwise.
  resistor(Fl_Window* window, int x, int y, int width, int height);

  // Shown while not heating.
  void set_colour(unsigned int colour);
  void set_heating(int heating);
  // Leaves the line width at 0 for whatever is drawn next.
  void draw();

 private:
  Fl_Window* window;
  unsigned int colour;         // while not heating
  int x, y;                    // centre
  int width, height;           // W, H
  int heating = 0;             // 1: drawn red
};
