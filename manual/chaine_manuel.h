// The manual controller's panel: one toggle button per actuator output it drives and
// one light per sensor input it shows, each with its caption, in a fixed six by six grid.
#pragma once

class Fl_Box;
class Fl_Button;
class Fl_Double_Window;

class manuel_class {
 public:
  // Builds the window and all its widgets without showing it.
  manuel_class();
  // The window owns every widget below; the panel owns the window.
  ~manuel_class();
  manuel_class(const manuel_class&) = delete;
  manuel_class& operator=(const manuel_class&) = delete;

  Fl_Double_Window* window = nullptr;
  Fl_Button* button_RENT = nullptr;
  Fl_Button* button_SORT = nullptr;
  Fl_Button* button_DESP = nullptr;
  Fl_Button* button_MONP = nullptr;
  Fl_Button* button_DESV = nullptr;
  Fl_Button* button_MONV = nullptr;
  Fl_Button* button_BZ1 = nullptr;
  Fl_Button* button_ASPI = nullptr;
  Fl_Button* button_MTA = nullptr;
  Fl_Button* button_MT = nullptr;
  Fl_Box* light_te = nullptr;
  Fl_Box* light_ts = nullptr;
  Fl_Box* light_b1s = nullptr;
  Fl_Box* light_b1e = nullptr;
  Fl_Box* light_vb = nullptr;
  Fl_Box* light_vh = nullptr;
  Fl_Box* light_pb = nullptr;
  Fl_Box* light_ph = nullptr;
  Fl_Box* light_vide = nullptr;
  Fl_Button* button_DEPOSE = nullptr;
  Fl_Box* light_b2s = nullptr;
  Fl_Box* light_b2e = nullptr;
  Fl_Box* light_b3s = nullptr;
  Fl_Box* light_b3e = nullptr;
  Fl_Box* light_dc = nullptr;
  Fl_Box* light_ac = nullptr;
  Fl_Button* button_BZ2 = nullptr;
  Fl_Button* button_BZ3 = nullptr;
  Fl_Box* light_pp = nullptr;
  Fl_Box* light_init = nullptr;
  Fl_Box* light_p1ok = nullptr;
  Fl_Box* light_p2ok = nullptr;
  Fl_Box* light_p3ok = nullptr;
  Fl_Box* light_atu = nullptr;
  Fl_Box* light_colle = nullptr;
};
