// What the forms tests share: the toolkit initialised before any form is built, and
// a user's actions scripted from the toolkit's timer while a modal loop waits.
#pragma once

#include "xscreen.h"

#include <functional>
#include <string>
#include <vector>

class Fl_Widget;
class Fl_Window;

namespace formstest {

// Forms built before the toolkit is initialised come out upside down.
void initialise_forms_toolkit();

// Steps run one after the other from the toolkit's timer, so that they act while a
// dialog's own loop waits; each step is retried every 50 ms until it returns true.
class Script {
 public:
  Script() = default;
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  Script& then(std::function<bool()> step);
  void start();
  bool finished() const { return next_ == steps_.size(); }

 private:
  static void tick(void* script);

  std::vector<std::function<bool()>> steps_;
  std::size_t next_ = 0;
};

// The shown window of this process with that title, or nullptr.
Fl_Window* shown_window(const std::string& title);
testsupport::Window xid(Fl_Window* window);
// A real click in the middle of the widget, or at a point of it.
void click_widget(testsupport::XScreen& screen, Fl_Widget* widget);
void click_in(testsupport::XScreen& screen, Fl_Widget* widget, int dx, int dy);
// Text typed as on a keyboard into the window under the pointer.
void type_text(const std::string& text);

// Where a widget must stand, and the check that it does.
struct Placed {
  int x, y, w, h;
};
void expect_placed(Fl_Widget* w, Placed p, const std::string& what);

}  // namespace formstest
