// Panels that drive a simulator by hand and watch its results, built into a host
// window at a horizontal offset or as windows of their own. The calling program drives
// them from its own loop.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

class Fl_Box;
class Fl_Browser;
class Fl_Check_Browser;
class Fl_Widget;
class Fl_Window;

// Inputs ticked in the "Signal" list and sent with "GO"; a signal not ticked in "Sticky"
// is a pulse, sent once and unticked at once. Signal i is item i + 1 of both lists and
// entry i of the callers' value arrays.
class OFD_simulator_input {
 public:
  // Into the host window, whose group is the current one (neither ended nor shown here).
  OFD_simulator_input(Fl_Window* host, int x, int h);
  // A 400 x h window of its own, shown.
  explicit OFD_simulator_input(int h);
  ~OFD_simulator_input();  // hides the window, also a host window
  OFD_simulator_input(const OFD_simulator_input&) = delete;
  OFD_simulator_input& operator=(const OFD_simulator_input&) = delete;

  void add(const std::string& name);
  // Waits for "GO" (values written, pulses unticked), "INIT" (every signal unticked,
  // init flag 1) or "QUIT" (quit flag 1, nothing else written).
  void check(int* init, int* quit, int* values);
  // One look at the read queue without waiting: "QUIT" sets the quit flag; anything
  // else clears it and ticks the "Signal" list from the values.
  void eval(int* quit, int* values);

  Fl_Window* window;
  Fl_Widget* quit_button;
  Fl_Widget* go_button;
  Fl_Widget* init_button;
  Fl_Check_Browser* signal_browser;
  Fl_Check_Browser* sticky_browser;
  std::list<std::string> names;
  int count = 0;

 private:
  void build(int x, int h);

  std::unique_ptr<Fl_Window> own_window_;
};

// Output signals a page at a time, each beside a light: blue for 1, yellow for 0, red
// otherwise (a new signal is red until its first value). "+" and "-" page inside the
// toolkit's event handling and never reach the read queue.
class OFD_simulator_output {
 public:
  OFD_simulator_output(Fl_Window* host, int x, int h, const char* name);
  // A 240 x h window of its own, shown with the title.
  OFD_simulator_output(int h, const char* title);
  ~OFD_simulator_output();  // hides the window, also a host window
  OFD_simulator_output(const OFD_simulator_output&) = delete;
  OFD_simulator_output& operator=(const OFD_simulator_output&) = delete;

  void add(const std::string& name);
  // Takes count new values and recolours the visible lights.
  void eval(int* values);
  void next_page();
  void previous_page();
  void internal_colorise(int line);
  Fl_Widget* my_plus_button() { return plus_button; }
  Fl_Widget* my_moins_button() { return moins_button; }
  void check() {}

  Fl_Window* window;
  int x_offset;
  std::vector<std::string> names;
  int count = 0;
  int page = 0;
  int lines_per_page;
  std::list<std::string> name_list;
  std::vector<Fl_Box*> lights;  // one per line of a page
  Fl_Browser* browser;
  Fl_Widget* plus_button;
  Fl_Widget* moins_button;
  std::vector<int> values;

 private:
  void build(int h, int plus_x, int moins_x, int browser_x, int light_x);
  int last_page() const;
  void hide_lights();
  void fill_page();

  std::unique_ptr<Fl_Window> own_window_;
};

void OFD_simulator_output_callback_plus(Fl_Widget* widget, void* panel);
void OFD_simulator_output_callback_moins(Fl_Widget* widget, void* panel);
