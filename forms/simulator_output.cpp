/*
 * Lays out a paged list of output names beside a column of lights, in a host window or in a window
 * of its own. build creates one hidden light per line that fits. add and the paging functions hide
 * every light and move page, then fill_page refills the browser and shows one light per name on
 * that page. eval stores the values and recolours only the lights already shown, each from
 * values[page * lines_per_page + line].
 */
#include "formspp.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

#include <algorithm>

namespace {

const int light_slots = 32768;

// The callback receives the panel pointer, so paging runs during event handling instead of going
// through the read queue.
Fl_Widget* paging_button(int x, int y, const char* label, Fl_Callback* turn, void* panel) {
  Fl_Button* button = fl_add_button(FL_NORMAL_BUTTON, x, y, 20, 20, label);
  button->labelfont(FL_TIMES);
  button->labelsize(10);
  button->callback(turn, panel);
  return button;
}

Fl_Box* hidden_light(int x, int y) {
  auto* light = new Fl_Box(FL_FLAT_BOX, x, y, 10, 12, "");
  light->labelfont(FL_TIMES);
  light->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  light->hide();
  return light;
}

Fl_Color light_colour(int value) {
  if (value == 1) return FL_BLUE;
  if (value == 0) return FL_YELLOW;
  return FL_RED;
}

}  // namespace

void OFD_simulator_output_callback_plus(Fl_Widget*, void* panel) {
  static_cast<OFD_simulator_output*>(panel)->next_page();
}

void OFD_simulator_output_callback_moins(Fl_Widget*, void* panel) {
  static_cast<OFD_simulator_output*>(panel)->previous_page();
}

OFD_simulator_output::OFD_simulator_output(Fl_Window* host, int x, int h, const char* name)
    : window(host), x_offset(x) {
  // copy_label keeps the name after the caller's string is gone.
  fl_add_text(FL_NO_BOX, x + 80, 10, 40, 20, nullptr)->copy_label(name);
  build(h, x + 150, x + 70, x + 20, x + 7);
}

OFD_simulator_output::OFD_simulator_output(int h, const char* title)
    : x_offset(0), own_window_(std::make_unique<Fl_Window>(240, h)) {
  window = own_window_.get();
  window->box(FL_NO_BOX);
  new Fl_Box(FL_FLAT_BOX, 0, 0, 240, h, "");
  build(h, 70, 30, 20, 7);
  fl_end_form();
  fl_show_form(window, FL_PLACE_SIZE, FL_TRANSIENT, title);
  window->copy_label(title);  // the caller's title may not outlive the panel
}

OFD_simulator_output::~OFD_simulator_output() {
  window->hide();
  name_list.clear();
}

void OFD_simulator_output::build(int h, int plus_x, int moins_x, int browser_x, int light_x) {
  // A panel lower than 101 pixels has no line per page: no light, and no paging.
  lines_per_page = std::clamp((h - 85) / 16, 0, light_slots);
  plus_button = paging_button(plus_x, h - 30, "+", OFD_simulator_output_callback_plus, this);
  moins_button = paging_button(moins_x, h - 30, "-", OFD_simulator_output_callback_moins, this);
  browser = new Fl_Browser(browser_x, 30, 198, h - 68);
  for (int i = 0; i < lines_per_page; ++i) lights.push_back(hidden_light(light_x, 34 + 16 * i));
}

int OFD_simulator_output::last_page() const {
  // Example: 25 names at 10 per page give 24 / 10 = 2, so pages 0 to 2. No names, or no lines,
  // give 0.
  return lines_per_page > 0 ? std::max(count - 1, 0) / lines_per_page : 0;
}

void OFD_simulator_output::hide_lights() {
  for (Fl_Box* light : lights) light->hide();
}

void OFD_simulator_output::fill_page() {
  browser->clear();
  for (int i = 0; i < lines_per_page; ++i) {
    const int k = page * lines_per_page + i;
    if (k >= count) break;
    browser->add(names[k].c_str());
    internal_colorise(i);
    lights[i]->show();
  }
}

void OFD_simulator_output::add(const std::string& name) {
  name_list.push_back(name);
  names.push_back(name);
  // The value 2 maps to red until eval supplies a value.
  values.push_back(2);
  ++count;
  hide_lights();
  // With 10 per page, the 11th name raises last_page to 1 and moves a reader on page 0 there, so
  // names added while on the last page stay in view.
  if (page < last_page()) ++page;
  fill_page();
}

void OFD_simulator_output::next_page() {
  hide_lights();
  if (page < last_page()) ++page;
  fill_page();
}

void OFD_simulator_output::previous_page() {
  hide_lights();
  if (page > 0) --page;
  fill_page();
}

void OFD_simulator_output::eval(int* new_values) {
  // new_values must hold at least count ints.
  std::copy(new_values, new_values + count, values.begin());
  for (int i = 0; i < lines_per_page; ++i)
    if (lights[i]->visible()) internal_colorise(i);
}

void OFD_simulator_output::internal_colorise(int line) {
  const Fl_Color colour = light_colour(values[page * lines_per_page + line]);
  Fl_Box* light = lights[line];
  if (light->color() == colour) return;  // an unchanged light costs no drawing
  light->color(colour, FL_BLACK);
  light->redraw();
}
