// The wagon on its rail, part of the animated process objects (objgraphiques.h).
#pragma once

class Fl_Window;
class movepart;

// A wagon running along a horizontal rail between two limits. It drags its load by
// half its own displacement, and stops where the rail ends.
class wagon {
 public:
  // Starts stopped and unloaded at x. A null load gives an empty wagon, which moves
  // and draws alone.
  wagon(Fl_Window* window, int x, int y, int width, int height, double speed_ref,
        int left_limit, int right_limit, movepart* load, unsigned int background);

  void right();
  void left();
  void stop();
  // One step: 1 when the wagon moved. It never runs past a limit.
  int react();
  // Undoes the last step.
  void unreact();
  void load();
  void unload();
  int is_loaded();
  // A moving wagon keeps its direction at the new speed; a stopped one stays stopped.
  void change_speed_ref(double s);
  // 1 when the wagon's end stands exactly on the limit.
  int left_stop();
  int right_stop();

 protected:
  Fl_Window* window;
  unsigned int background;  // erasing colour
  double x;                 // centre along the rail
  double y;                 // body from y - 15 to y + 5, wheels from y + height/2 to y + height
  double previous_x;        // before the last react()
  double left_limit;        // leftmost place of the left end
  double right_limit;       // rightmost place of the right end
  int width;                // length of the wagon
  int height;               // wheel size: the wheels' diameter is height/2
  double speed = 0;         // pixels per step, negative leftwards
  double speed_ref;         // taken by right() and left()
  movepart* carried_load;   // not owned; may be null
  int loaded = 0;           // the body shows only while loaded
};

// The wagon as drawn: two wheels under a black body, with the load above it.
class cookwagon : public wagon {
 public:
  using wagon::wagon;
  // Drags the load first: a load that cannot follow holds the wagon where it was.
  void draw();

 private:
  void erase_strip_left_behind();
  void paint_wheels(double at, unsigned int colour);
  void paint_body();
};
