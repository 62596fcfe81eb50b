#include "fault_panel.h"

#include "fault_panel_layout.h"
#include "faults.h"
#include "signals.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>

#include <algorithm>
#include <functional>
#include <vector>

namespace layout = fault_panel_layout;

namespace {

constexpr int label_size = 12;

// One fault's row: its caption and its controls. A row of three choices sets the fault
// to the choice clicked; a row of one toggle sets it on or off.
struct fault_row {
  Fl_Box* caption;
  std::vector<Fl_Button*> controls;
  std::function<void(int)> set;  // the choice's index, or the toggle's value
  std::function<int()> state;    // the same, read back from the engine
};

struct choice_texts {
  const char* label;
  const char* tooltip;
};

const choice_texts sensor_choices[3] = {
    {"normal", "le bloc recoit ce que le capteur voit"},
    {"bloque a 0", "le bloc recoit 0, quoi que voie le capteur"},
    {"bloque a 1", "le bloc recoit 1, quoi que voie le capteur"},
};
const choice_texts actuator_choices[3] = {
    {"normal", "l'actionneur obeit au controleur"},
    {"mort", "la commande est ignoree: l'actionneur ne bouge pas"},
    {"force", "l'actionneur agit a chaque cycle, commande ou non"},
};

Fl_Box* caption(int x, int y, int w, const char* label) {
  Fl_Box* box = new Fl_Box(FL_FLAT_BOX, x, y + 1, w, layout::row_height - 2, label);
  box->labelsize(label_size);
  box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  return box;
}

// A section's title, just above its first row at `y`.
void heading(int y, const char* label) {
  Fl_Box* box = new Fl_Box(layout::margin, y - layout::heading_height, layout::width - 2 * layout::margin,
                           layout::heading_height, label);
  box->labelfont(FL_HELVETICA_BOLD);
  box->labelsize(label_size);
  box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_BOTTOM);
}

// Its own group keeps a row's choices exclusive of each other and of every other row's.
fault_row choice_row(int y, const char* name, const choice_texts (&choices)[3]) {
  fault_row row{};
  Fl_Group* group = new Fl_Group(layout::margin, y, layout::width - 2 * layout::margin, layout::row_height);
  row.caption = caption(layout::margin, y, layout::caption_width, name);
  for (int c = 0; c < 3; ++c) {
    Fl_Round_Button* button =
        new Fl_Round_Button(layout::choice_x(c), y, layout::choice_widths[c], layout::row_height, choices[c].label);
    button->type(FL_RADIO_BUTTON);
    button->labelsize(label_size);
    button->tooltip(choices[c].tooltip);
    row.controls.push_back(button);
  }
  group->end();
  return row;
}

fault_row toggle_row(int toggle, const char* name, const char* label, const char* tooltip) {
  fault_row row{};
  const int y = layout::part_row_y(toggle);
  row.caption = caption(layout::part_caption_x(toggle), y, layout::part_caption_width, name);
  Fl_Check_Button* button =
      new Fl_Check_Button(layout::part_toggle_x(toggle), y, layout::part_toggle_width, layout::row_height, label);
  button->labelsize(label_size);
  button->tooltip(tooltip);
  row.controls.push_back(button);
  return row;
}

// The window manager's close leaves the panel up: the faults stay in sight while the
// line runs, and no close ever reaches the line's queue of clicks.
void stay_open(Fl_Widget*, void*) {}

}  // namespace

struct fault_panel::widgets {
  std::unique_ptr<Fl_Double_Window> window;
  std::vector<fault_row> rows;
  Fl_Button* clear = nullptr;
};

fault_panel::fault_panel(fault_engine& faults) : faults_(faults), widgets_(std::make_unique<widgets>()) {
  widgets_->window = std::make_unique<Fl_Double_Window>(layout::width, layout::height, "defauts");
  Fl_Double_Window& window = *widgets_->window;
  window.callback(stay_open);
  std::vector<fault_row>& rows = widgets_->rows;

  heading(layout::sensors_top, "capteurs");
  int row = 0;
  for (int i = 0; i < input_count; ++i) {
    const input_number sensor = input_number(i);
    if (!is_sensor(sensor)) continue;
    rows.push_back(choice_row(layout::sensor_row_y(row++), table_signaux[i], sensor_choices));
    rows.back().set = [this, sensor](int c) { faults_.set_sensor(sensor, sensor_fault(c)); };
    rows.back().state = [this, sensor] { return static_cast<int>(faults_.sensor(sensor)); };
  }

  heading(layout::actuators_top, "actionneurs");
  row = 0;
  for (int k = 0; k < output_count; ++k) {
    const output_number actuator = output_number(k);
    if (!is_faultable_actuator(actuator)) continue;
    rows.push_back(choice_row(layout::actuator_row_y(row++), table_signaux[input_count + k], actuator_choices));
    rows.back().set = [this, actuator](int c) { faults_.set_actuator(actuator, actuator_fault(c)); };
    rows.back().state = [this, actuator] { return static_cast<int>(faults_.actuator(actuator)); };
  }

  heading(layout::parts_top, "verins, tapis et magasin");
  for (int p = 0; p < slow_part_count; ++p) {
    const slow_part part = slow_part(p);
    const bool belt = part == slow_part::feed_belt;
    rows.push_back(belt ? toggle_row(p, slow_part_label(part), "patine", "la boite avance a mi-vitesse")
                        : toggle_row(p, slow_part_label(part), "lent", "le verin avance d'un pas tous les deux cycles"));
    rows.back().set = [this, part](int on) { faults_.set_slow(part, on != 0); };
    rows.back().state = [this, part] { return faults_.slow(part) ? 1 : 0; };
  }
  rows.push_back(toggle_row(slow_part_count, "magasin", "bloque", "les couvercles ne tombent plus"));
  rows.back().set = [this](int on) { faults_.set_magazine_jammed(on != 0); };
  rows.back().state = [this] { return faults_.magazine_jammed() ? 1 : 0; };

  widgets_->clear = new Fl_Button(layout::margin, layout::clear_top, layout::width - 2 * layout::margin,
                                  layout::clear_height, "effacer tout");
  widgets_->clear->labelsize(label_size);
  widgets_->clear->tooltip("efface tous les defauts");
  window.end();
  show_faults();
}

fault_panel::~fault_panel() = default;

// Our choice of place: beside the line on its right where the screen has room, else on
// its left, else against the screen's right edge, over the line.
void fault_panel::show_beside(Fl_Window& line) {
  constexpr int gap = 10;  // room for the window manager's borders between the two
  Fl_Double_Window& window = *widgets_->window;
  int sx, sy, sw, sh;
  Fl::screen_work_area(sx, sy, sw, sh, line.x() + line.w() / 2, line.y() + line.h() / 2);
  int x = line.x() + line.w() + gap;
  if (x + window.w() > sx + sw) x = line.x() - gap - window.w();
  if (x < sx) x = sx + sw - window.w();
  const int y = std::max(sy, std::min(line.y(), sy + sh - window.h()));
  window.position(x, y);
  window.show();
}

void fault_panel::apply(Fl_Widget* clicked) {
  if (clicked == widgets_->clear) faults_.clear_all();
  for (fault_row& row : widgets_->rows) {
    const std::vector<Fl_Button*>& controls = row.controls;
    const auto control = std::find(controls.begin(), controls.end(), clicked);
    if (control == controls.end()) continue;
    row.set(controls.size() == 1 ? controls.front()->value() : static_cast<int>(control - controls.begin()));
  }
  show_faults();
}

// The controls and captions from the engine, whatever was clicked: a click that set
// nothing leaves no control out of step with the faults.
void fault_panel::show_faults() {
  for (fault_row& row : widgets_->rows) {
    const int state = row.state();
    if (row.controls.size() == 1)
      row.controls.front()->value(state);
    else
      row.controls[state]->setonly();
    const bool on = state != 0;
    row.caption->color(on ? FL_RED : widgets_->window->color());
    row.caption->labelcolor(on ? FL_WHITE : FL_FOREGROUND_COLOR);
    row.caption->redraw();
  }
}
