// Animated process objects: moving parts made of coloured rectangles, the registry
// that gives them collisions and presence tests, jacks, belts and the process objects
// of other installations. Every object draws itself straight into its window,
// repainting only what changed.
//
// Window pixels throughout, x to the right and y downwards. Plain classes: variants
// derive non-virtually from their kind and add their own draw(). An object whose
// window is absent or not shown yet still moves, collides and counts, but paints
// nothing, since there is nothing to paint into.
#pragma once

#include <limits>
#include <list>
#include <ostream>

class Fl_Window;
class movepart_manager;

// One movable object of the scene: a set of axis-aligned filled rectangles placed
// relative to a reference position held in doubles.
class movepart {
 public:
  // Registered at once; ends the process when the registry is full.
  movepart(movepart_manager& registry, Fl_Window* window, unsigned int background);
  // Not registered, no window, until define() is called.
  movepart();
  // Leaves the registry, erases itself and destroys the part it carries.
  ~movepart();

  // The destructor disposes of the carried part, so a copy would dispose of it a
  // second time: parts are not copied.
  movepart(const movepart&) = delete;
  movepart& operator=(const movepart&) = delete;

  // Sets window, background and registry, puts the position back at 0, 0 and enters
  // the part in the registry; rectangles and carrying are kept.
  void define(movepart_manager& registry, Fl_Window* window, unsigned int background);
  // Appends one rectangle; nothing is drawn.
  void add(double dx, double dy, int w, int h, unsigned int colour);

  // This part now carries p (and owns it); a part carried before is forgotten.
  void link(movepart* p);
  // Lets go of the carried part, which becomes free again.
  void unlink();
  // 1 while another part carries this one.
  int is_linked();
  // The carried part, or null.
  movepart* part_have_link();

  void draw();
  void undraw();
  // Relative move with incremental repaint: 0 when moved, 1 when refused.
  int moveredraw(double dx, double dy);
  // Puts the top-left corner of the offsets' bounding box on (X, Y): 0 when placed,
  // 1 when refused. The carried part stays where it is.
  int absmoveredraw(double X, double Y);
  // One pixel down unless carried or resting on another part: 0 when it fell.
  int fall();
  int my_background_color();

  // Bounding box in window coordinates. The first one ends the process on a part
  // without rectangles.
  double actual_precision_first_xpos();
  double actual_precision_first_ypos();
  double actual_precision_last_xpos();
  double actual_precision_last_ypos();
  // The same, truncated towards zero.
  int actual_first_xpos();
  int actual_first_ypos();
  int actual_last_xpos();
  int actual_last_ypos();

 private:
  friend class movepart_manager;
  friend std::ostream& operator<<(std::ostream& out, movepart& part);
  friend int vertical_part_dist(movepart& a, movepart& b);

  // Calls f(x offset, y offset, width, height, colour) for each rectangle in order.
  template <class F> void for_each_rectangle(F f) {
    auto oy = y_offsets.begin();
    auto w = widths.begin();
    auto h = heights.begin();
    auto c = colours.begin();
    for (double ox : x_offsets) f(ox, *oy++, *w++, *h++, *c++);
  }
  bool begin_drawing();
  bool collides();
  void paint_at_truncated(bool own_colours);
  void repaint_after_move(double old_x, double old_y, double dx, double dy);
  double smallest_x_offset();
  double smallest_y_offset();
  double largest_y_extent(double start);

  Fl_Window* window = nullptr;            // drawn into; null until define()
  unsigned int background = 0;            // erasing colour
  double x = 0, y = 0;                    // reference position, accumulates the moves
  movepart_manager* registry = nullptr;   // null while unregistered
  std::list<double> x_offsets;            // per rectangle, left edge relative to x
  std::list<double> y_offsets;            // per rectangle, top edge relative to y
  std::list<int> widths;                  // per rectangle
  std::list<int> heights;                 // per rectangle
  std::list<unsigned int> colours;        // per rectangle, fill colour
  movepart* carried = nullptr;            // owned
  int carried_flag = 0;                   // 1 while another part carries this one
  // How far the rectangles reach from the reference position: the smallest offsets and
  // the largest offset plus size, kept up to date by add(). Nothing reached yet: the
  // registry's rough test then sets the part aside, as its rectangles would.
  double reach_left = std::numeric_limits<double>::infinity();
  double reach_top = std::numeric_limits<double>::infinity();
  double reach_right = -std::numeric_limits<double>::infinity();
  double reach_bottom = -std::numeric_limits<double>::infinity();
};

// Dump for diagnosis: "coords x y", then the five rectangle lists, one per line.
std::ostream& operator<<(std::ostream& out, movepart& part);
// Vertical gap between the two parts' extents; 0 when they overlap or touch.
int vertical_part_dist(movepart& a, movepart& b);

// Registry of the parts of one scene, for collisions and presence tests. Holds plain
// pointers and owns nothing; parts leave it in their destructor.
class movepart_manager {
 public:
  static const int capacity = 100;

  movepart_manager();
  // Entries point at live parts that remove themselves on destruction: a copy would
  // keep pointers nobody removes.
  movepart_manager(const movepart_manager&) = delete;
  movepart_manager& operator=(const movepart_manager&) = delete;

  // Ends the process when capacity entries are already in use.
  void addpart(movepart* p);
  // Removes p, keeping the order of the others; an unknown pointer is ignored.
  void suppart(movepart* p);
  // 1 when p overlaps another registered part (shared edges do not count). Ends the
  // process when p is not registered.
  int collision(movepart* p);
  // 1 when the pixel is inside or on the border of some registered rectangle.
  int busy_position(int px, int py);
  // The same, after drawing a black cross centred on the pixel into the current window.
  int busy_position_debug(int px, int py);
  void draw();
  // Every part not carried falls by one pixel when it can.
  void parts_fall();

 private:
  int index_of(movepart* p);
  bool parts_overlap(movepart& a, movepart& b);
  bool part_covers(movepart& part, int px, int py);
  // The exact tests above walk every rectangle of both parts: a rough test first, on
  // where the part's rectangles may reach, sets most parts aside at once.
  struct reach;
  static reach widened_reach(const movepart& part);

  int count = 0;                          // entries in use
  movepart* entries[capacity] = {};       // in order of registration
};

// Common part of both jack kinds: position along the stroke, the pushed head and the
// drawing of the straight variants.
class jack {
 public:
  jack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
       int rod_width, double out_speed, double in_speed, movepart* head,
       double initial_position);

  void activate_out();
  // Undoes the last step.
  void unreact();
  // 1 when fully retracted.
  int in_stop();
  // 1 when fully extended.
  int out_stop();
  int is_out_activing();
  // Draws the head (and what it carries).
  void partdraw();

 protected:
  enum class travel { rightwards, leftwards, downwards, upwards };

  void draw_travelling(travel direction);
  void paint_body_rod_piston(travel direction);
  void undraw_downward();
  void draw_downward_at(int nx, int ny);
  int position_changed();
  void extend();
  void retract();

  Fl_Window* window;
  // Erasing colour of undraw(): the background of the head, which the scene gives
  // the same colour it erases the parts with.
  unsigned int background;
  int x, y;                 // anchor, see the variants
  int stroke;               // body length along the travel, and the largest position
  int body_width;           // body thickness across the travel
  int rod_length;
  int rod_width;
  double out_speed;         // position gained per step while extending
  double in_speed;          // position lost per step while retracting
  double position;          // 0 fully in ... stroke fully out
  double previous_position; // before the last react()
  int out_request = 0;      // activate_out() since the last react()
  movepart* head;           // pushed by the rod; not owned
};

// Double-acting jack: extends while commanded out, retracts while commanded in, stays
// when given neither command or both.
class djack : public jack {
 public:
  djack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
        int rod_width, double out_speed, double in_speed, movepart* head,
        double initial_position);

  void activate_in();
  int is_in_activing();
  // One step: 1 when the position changed.
  int react();

 protected:
  int in_request = 0;       // activate_in() since the last react()
};

// Single-acting jack: extends while commanded out, springs back otherwise.
class sjack : public jack {
 public:
  sjack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
        int rod_width, double out_speed, double in_speed, movepart* head,
        double initial_position);

  // Does nothing: the spring retracts the jack whenever it is not commanded out.
  void activate_in();
  // One step: 1 when the position changed.
  int react();
};

// Anchor at the body's top-left corner, extends rightwards.
class rdjack : public djack {
 public:
  using djack::djack;
  void draw();
};

// Anchor at the body's top-right corner, extends leftwards.
class ldjack : public djack {
 public:
  using djack::djack;
  void draw();
};

// Anchor at the body's top-left corner, extends downwards.
class bdjack : public djack {
 public:
  using djack::djack;
  void draw();
  void undraw();
  // Moves the anchor to (nx, ny), erasing the old body and rod; the head stays.
  void draw(int nx, int ny);
};

// Anchor at the body's bottom-left corner, extends upwards.
class tdjack : public djack {
 public:
  using djack::djack;
  void draw();
};

class rsjack : public sjack {
 public:
  rsjack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
         int rod_width, double out_speed, double in_speed, movepart* head);
  void draw();
};

class lsjack : public sjack {
 public:
  lsjack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
         int rod_width, double out_speed, double in_speed, movepart* head);
  void draw();
};

class bsjack : public sjack {
 public:
  using sjack::sjack;
  void draw();
  void undraw();
  // Moves the anchor to (nx, ny), erasing the old body and rod; the head stays.
  void draw(int nx, int ny);
};

class tsjack : public sjack {
 public:
  tsjack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
         int rod_width, double out_speed, double in_speed, movepart* head);
  void draw();
};

// Rotary jack: the position is an angle in degrees (0 to 360, clockwise on screen
// from +x), and the head rides at the end of an arm turning about (x, y).
class hrdjack : public djack {
 public:
  hrdjack(Fl_Window* window, int x, int y, int hub_diameter, int extra, int arm_length,
          double out_speed, double in_speed, movepart* head, double initial_angle);
  void draw();

 private:
  int arm_end_x(double angle);
  int arm_end_y(double angle);

  int hub_diameter;
  int extra;                // kept with the jack, not drawn
  int arm_length;
};

// Conveyor: a phase that advances by the speed in every commanded step, and the
// parts the belt is responsible for.
class belt {
 public:
  belt(Fl_Window* window, int x, int y, int length, int height, double speed);

  // Appends p (not owned); nothing prevents adding it twice.
  void add_ppart(movepart* p);
  // Removes the first entry equal to p; an unlisted part changes nothing.
  void supp_ppart(movepart* p);
  void supp_all_ppart();
  std::list<movepart*>& part_list();
  void activate();
  int is_activing();
  // One step of motion; clears the run request.
  void react();
  void unreact();

 protected:
  Fl_Window* window;
  int x, y;                 // top-left corner, or the plate's anchor
  int length;               // along x, and the period of the phase
  int height;               // across; the plate's diameter for rbelt
  double speed;             // phase gained per commanded step
  double phase = 0;         // the travelling mark, 0 <= phase <= length
  double previous_phase = 0;// phase minus the displacement of the last step
  int run_request = 0;      // activate() since the last react()
  std::list<movepart*> parts;  // not owned
};

// Horizontal belt with a travelling mark; moves the parts lying over it.
class hbelt : public belt {
 public:
  hbelt(Fl_Window* window, int x, int y, int length, int height, double speed);
  void draw();
  // Like draw(), but only after a normal commanded step.
  void redraw();
  double traveling();

 private:
  void paint_belt(int mark_length);
  void carry_parts(double displacement);
};

// Rotating plate: turns its parts about its anchor by the speed, in degrees.
class rbelt : public belt {
 public:
  rbelt(Fl_Window* window, int x, int y, int diameter, int extra, double speed);
  void draw();
  void redraw();
  double radius();

 private:
  void turn_part(movepart& part, double step);

  int extra;                // kept with the plate, not drawn
};

// The objects of other installations: wagon, tank, valve, mixer, heating resistor and
// trapdoor.
#include "cuve.h"
#include "melangeur.h"
#include "resistor.h"
#include "trappe.h"
#include "vanne.h"
#include "wagon.h"
