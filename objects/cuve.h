// The tank, part of the animated process objects (objgraphiques.h).
#pragma once

class Fl_Window;

// A tank whose liquid rises with the inflow and falls with the outflow.
class cuve {
 public:
  // x is the left edge and y the bottom edge. Flows start at 0, the liquid blue under
  // a white empty part.
  cuve(Fl_Window* window, int x, int y, int width, int height, int extra_1, int extra_2,
       double level, double section, int closed);

  void set_empty_colour(unsigned int colour);
  void set_liquid_colour(unsigned int colour);
  void set_inflow(double flow);
  void set_outflow(double flow);
  // One step of the flows: 1 while they differ. The liquid never overflows the top.
  int react();
  void draw();

 private:
  Fl_Window* window;
  unsigned int empty_colour;   // above the liquid
  unsigned int liquid_colour;
  int x, y;                    // left edge and bottom edge
  int width, height;
  int extra_1, extra_2;        // kept with the tank, not used
  double level;                // height of the liquid in pixels, 0 to height - 1
  double section;              // turns a net flow into a change of level
  double outflow = 0;          // for the next step
  double inflow = 0;           // for the next step
  int closed;                  // 1: outlined all round; 0: open at the top
};
