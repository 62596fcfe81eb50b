/*
 * Builds the input panel's widgets, either into a host window's open group or into a window of its
 * own. It turns button presses read from the forms queue into the caller's flags and value array.
 * add must run once per signal so that both check lists and count stay in step. check blocks until
 * a panel button is queued, while eval looks at the queue once.
 */
#include "formspp.h"
#include "queued_widget.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

namespace {

Fl_Widget* panel_button(int x, int y, const char* label) {
  // With no callback of its own, a press lands on the read queue that check and eval read.
  Fl_Button* button = fl_add_button(FL_NORMAL_BUTTON, x, y, 60, 20, label);
  button->labelfont(FL_TIMES);
  button->labelsize(10);
  return button;
}

Fl_Check_Browser* check_list(int x, int h) {
  // The list runs from y 30 to 40 pixels above the bottom, clear of the button row at h - 30.
  auto* list = new Fl_Check_Browser(x, 30, 180, h - 70);
  list->type(FL_MULTI_BROWSER);
  return list;
}

}  // namespace

OFD_simulator_input::OFD_simulator_input(Fl_Window* host, int x, int h) : window(host) {
  build(x, h);
}

OFD_simulator_input::OFD_simulator_input(int h)
    : own_window_(std::make_unique<Fl_Window>(400, h)) {
  window = own_window_.get();
  window->box(FL_NO_BOX);
  // Paints the background, since the window itself draws none.
  new Fl_Box(FL_FLAT_BOX, 0, 0, 400, h, "");
  build(0, h);
  fl_end_form();
  fl_show_form(window, FL_PLACE_SIZE, FL_TRANSIENT, "Inputs Pannel");
}

OFD_simulator_input::~OFD_simulator_input() {
  window->hide();
  names.clear();
}

void OFD_simulator_input::build(int x, int h) {
  fl_add_text(FL_NO_BOX, x + 80, 10, 40, 20, "Signal")->align(FL_ALIGN_LEFT);
  fl_add_text(FL_NO_BOX, x + 280, 10, 40, 20, "Sticky")->align(FL_ALIGN_LEFT);
  signal_browser = check_list(x + 10, h);
  sticky_browser = check_list(x + 210, h);
  go_button = panel_button(x + 180, h - 30, "GO");
  init_button = panel_button(x + 10, h - 30, "INIT");
  quit_button = panel_button(x + 330, h - 30, "QUIT");
}

void OFD_simulator_input::add(const std::string& name) {
  names.push_back(name);
  ++count;
  signal_browser->add(name.c_str(), 0);
  sticky_browser->add(name.c_str(), 0);
}

// Waits for the next event instead of polling, so that a waiting panel keeps no
// processor busy. The flags are written only by the button that ends the wait, so
// that "QUIT" leaves the caller's init flag as it was.
void OFD_simulator_input::check(int* init, int* quit, int* values) {
  for (;;) {
    // A nullptr or any other widget loops round to wait again.
    Fl_Widget* entry = wait_for_queued_widget();
    if (entry == quit_button) {
      *quit = 1;
      return;
    }
    if (entry == init_button) {
      *quit = 0;
      signal_browser->check_none();
      *init = 1;
      return;
    }
    if (entry == go_button) {
      *quit = 0;
      *init = 0;
      for (int i = 1; i <= count; ++i) {
        values[i - 1] = signal_browser->checked(i) ? 1 : 0;
        // The value is read first and the pulse unticked after, so a pulse is sent once.
        if (!sticky_browser->checked(i)) signal_browser->checked(i, 0);
      }
      return;
    }
  }
}

void OFD_simulator_input::eval(int* quit, int* values) {
  // Handles pending events without waiting. A queued widget other than QUIT is taken from the
  // queue and dropped.
  Fl::check();
  if (Fl::readqueue() == quit_button) {
    *quit = 1;
    return;
  }
  *quit = 0;
  for (int i = 1; i <= count; ++i) signal_browser->checked(i, values[i - 1] != 0);
}
