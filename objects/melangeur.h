// The mixer, part of the animated process objects (objgraphiques.h).
#pragma once

class Fl_Window;

// A mixer: a paddle cross turning inside a circle. It paints into the current drawing
// target.
class melangeur {
 public:
  // x, y is the centre. Still, black on the toolkit's background until set otherwise.
  melangeur(Fl_Window* window, int x, int y, int diameter);

  void set_background_colour(unsigned int colour);
  void set_drawing_colour(unsigned int colour);
  // Radians per step.
  void set_rotation_speed(double speed);
  // One step of rotation; a mixer that does not turn keeps its angle.
  void react();
  // The paddle cross at angle a, in the current colour.
  void cr_draw(double a);
  // A turning mixer erases its previous cross first.
  void draw();

 private:
  Fl_Window* window;
  unsigned int background;     // erases the previous cross
  unsigned int drawing_colour;
  int x, y;                    // centre
  int diameter;                // of the circle and of the paddle cross
  double angle = 40.0;         // radians
  double previous_angle = 0;   // before the last react() that turned
  double rotation_speed = 0;   // radians per step
};
