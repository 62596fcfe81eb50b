// The simulator's window: a drawing area for the line, a column of operator buttons
// with their captions, and the action buttons. The line itself is no widget: its
// objects paint straight into `window`.
#pragma once

class Fl_Double_Window;
class Fl_Box;
class Fl_Button;

class atelier_class {
 public:
  // Builds every widget; the window is not shown here.
  atelier_class();
  // Deletes the window, and with it every widget it holds.
  ~atelier_class();
  atelier_class(const atelier_class&) = delete;
  atelier_class& operator=(const atelier_class&) = delete;

  Fl_Double_Window* window;
  Fl_Box* scene_box;          // engraved area behind the elevation; its colour erases parts
  Fl_Button* about_button;
  Fl_Button* quit_button;
  Fl_Button* interv_button;   // clears the line while held
  Fl_Button* piece_button;    // feeds a box
  Fl_Button* ac_button;
  Fl_Button* dc_button;
  Fl_Button* couvercle_button;  // feeds a lid
  Fl_Button* pv_button;       // toggle: down reads as a suction failure
  Fl_Button* atu_button;
  Fl_Button* init_button;
  Fl_Button* redraw_button;   // repaints the scene over what the toolkit redrew
};
