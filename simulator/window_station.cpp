#include "window_station.h"

#include "chaine.h"
#include "formspp.h"
#include "scene.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/forms.H>
#include <FL/x.H>

window_station::window_station(scene& s) : line_(s) {}

void window_station::hand_other_clicks_to(std::function<void(Fl_Widget*)> handler) {
  other_clicks_ = std::move(handler);
}

Fl_Widget* window_station::next_click() {
  if (kept_clicks_.empty()) return Fl::readqueue();
  Fl_Widget* clicked = kept_clicks_.front();
  kept_clicks_.pop_front();
  return clicked;
}

// At most one click per cycle; further ones wait in the toolkit's queue.
operator_action window_station::next_action() {
  Fl::check();
  if (!present()) return operator_action::none;
  Fl_Widget* clicked = next_click();
  if (clicked == nullptr) return operator_action::none;
  atelier_class& a = line_.atelier;
  if (clicked == a.quit_button) quit_ = true;
  if (clicked == a.about_button) fl_show_ms();
  if (clicked == a.redraw_button) dessiner(line_);
  if (clicked == a.piece_button) return operator_action::piece;
  if (clicked == a.couvercle_button) return operator_action::couvercle;
  if (clicked->window() != a.window && clicked != a.window && other_clicks_) other_clicks_(clicked);
  return operator_action::none;
}

bool window_station::held(operator_button button) {
  atelier_class& a = line_.atelier;
  Fl_Button* buttons[] = {a.init_button, a.dc_button, a.ac_button, a.atu_button, a.pv_button, a.interv_button};
  return fl_get_button(buttons[static_cast<int>(button)]) == 1;
}

bool window_station::present() { return line_.atelier.window->shown() != 0; }

// While the line waits for a lock another process keeps, its window still answers:
// "quit" and closing end the wait and the run; other clicks wait for the next cycles.
bool window_station::must_end_wait() {
  Fl::check();
  if (!present()) return true;
  while (Fl_Widget* clicked = Fl::readqueue()) {
    if (clicked == line_.atelier.quit_button)
      quit_ = true;
    else
      kept_clicks_.push_back(clicked);
  }
  return quit_;
}

// The display draws this cycle while the line pauses, rather than competing with the
// next cycle for the processor.
void window_station::cycle_drawn() { XFlush(fl_display); }
