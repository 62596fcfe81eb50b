// The valve, part of the animated process objects (objgraphiques.h).
#pragma once

class Fl_Window;

// A valve on a pipe: a gate that lies across the pipe when closed and along it when
// open, inside a circle. It paints into the current drawing target.
class vanne {
 public:
  // x, y is the centre; the pipe runs along x when horizontal is set. Black on the
  // toolkit's background until the colours are set.
  vanne(Fl_Window* window, int x, int y, int pipe_length, int pipe_gap, int gate_size,
        int state, int horizontal);

  void set_background_colour(unsigned int colour);
  void set_drawing_colour(unsigned int colour);
  // The gate turns at the next draw().
  void set_state(int state);
  void draw();

 private:
  Fl_Window* window;
  unsigned int background;     // erases the gate when it turns
  unsigned int drawing_colour;
  int x, y;                    // centre
  int pipe_length;             // L
  int pipe_gap;                // M, between the two walls
  int gate_size;               // S, also the circle's diameter
  int state;                   // 1 open
  int drawn_state;             // state at the last draw(); starts as the other state
  int horizontal;              // 1 when the pipe runs along x
};
