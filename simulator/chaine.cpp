/*
 * Builds the simulator's operator window: a raised background the window's size, the scene's
 * engraved area, a plan frame below it, and buttons, most of them beside a caption box. Every
 * widget is created between the window's construction and its end(), so the window parents and
 * later deletes them. Only the window, the scene box and the buttons are kept in members.
 */
#include "chaine.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

namespace {

// No widget gets a callback: the toolkit then queues a clicked button for the cycle.
Fl_Button* operator_button(int x, int y, int w, int h, const char* label) {
  Fl_Button* button = new Fl_Button(x, y, w, h, label);
  button->labelfont(FL_TIMES);
  return button;
}

void caption(int x, int y, int w, int h, const char* label) {
  Fl_Box* box = new Fl_Box(x, y, w, h, label);
  box->box(FL_FLAT_BOX);
  box->selection_color(FL_LIGHT1);
  box->labelfont(FL_TIMES);
  box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

}  // namespace

// Every widget below becomes a child of the window, which deletes them with itself.
atelier_class::atelier_class() {
  // user_data leads from the window back to this object.
  window = new Fl_Double_Window(940, 560, "vormel");
  // The window paints no background itself; the up box below covers its whole area.
  window->box(FL_NO_BOX);
  window->user_data(this);
  // Created first, so it is drawn beneath every later child.
  new Fl_Box(FL_UP_BOX, 0, 0, 940, 560, nullptr);
  scene_box = new Fl_Box(FL_ENGRAVED_BOX, 10, 10, 690, 380, nullptr);
  scene_box->labelfont(FL_TIMES);
  about_button = operator_button(770, 410, 80, 30, "a propos");
  quit_button = operator_button(820, 510, 80, 30, "quit");
  interv_button = operator_button(720, 510, 80, 30, "interv.");
  piece_button = operator_button(720, 470, 80, 30, "piece");
  ac_button = operator_button(720, 110, 70, 20, "AC");
  caption(800, 110, 80, 20, "arret cycle");
  dc_button = operator_button(720, 80, 70, 20, "DC");
  caption(800, 80, 80, 20, "depart cycle");
  couvercle_button = operator_button(820, 470, 80, 30, "couvercle");
  pv_button = operator_button(720, 260, 70, 20, "PV");
  // A toggle button stays down between clicks.
  pv_button->type(FL_TOGGLE_BUTTON);
  caption(800, 260, 80, 20, "panne ventouse");
  Fl_Box* plan_frame = new Fl_Box(FL_ENGRAVED_FRAME, 10, 390, 690, 160, nullptr);
  plan_frame->color(FL_BLACK);
  plan_frame->labelfont(FL_TIMES);
  atu_button = operator_button(720, 140, 70, 20, "ATU");
  caption(800, 140, 80, 20, "arret d'urgence");
  init_button = operator_button(720, 50, 70, 20, "INIT");
  caption(800, 50, 80, 20, "initialisation");
  redraw_button = operator_button(750, 320, 130, 50, "REDESSINER");
  // Closes the window's group: widgets created after this are not added to it.
  window->end();
}

atelier_class::~atelier_class() { delete window; }
