/*
 * Implements the forms tests' shared helpers: initialising the toolkit once, running Script steps
 * from a repeating 50 ms timer, finding shown windows by title, real clicks through the X screen,
 * typing through xdotool, and checking placement. A Script's timer carries a pointer to the
 * Script, so the destructor removes the timer before the object goes.
 */
#include "forms_fixture.h"

#include "process.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>
#include <FL/x.H>  // after GoogleTest: its macros collide with names of its headers

namespace formstest {

void initialise_forms_toolkit() {
  // The static flag makes later calls do nothing, so every test's SetUp may call this.
  static bool done = false;
  if (done) return;
  // Static so that the argument array outlives the call.
  static char name[] = "forms_test";
  static char* argv[] = {name, nullptr};
  int argc = 1;
  fl_initialize(&argc, argv, "forms_test", nullptr, 0);
  done = true;
}

// Removes any pending tick, so the timer never runs with a pointer to a destroyed Script.
Script::~Script() { Fl::remove_timeout(tick, this); }

Script& Script::then(std::function<bool()> step) {
  steps_.push_back(std::move(step));
  return *this;
}

void Script::start() { Fl::add_timeout(0.05, tick, this); }

void Script::tick(void* data) {
  auto* script = static_cast<Script*>(data);
  // Guards an empty or finished script: steps_[next_] is never read past the end.
  if (script->finished()) return;
  // A step that returns false leaves next_ unchanged and runs again at the next tick.
  if (script->steps_[script->next_]()) ++script->next_;
  // The timer is set again only while steps remain, so a finished script stops ticking.
  if (!script->finished()) Fl::repeat_timeout(0.05, tick, data);
}

Fl_Window* shown_window(const std::string& title) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->shown() && w->label() && title == w->label()) return w;
  return nullptr;
}

testsupport::Window xid(Fl_Window* window) { return fl_xid(window); }

void click_in(testsupport::XScreen& screen, Fl_Widget* widget, int dx, int dy) {
  // A window is its own frame with origin (0, 0); any other widget's x and y are relative to its
  // window.
  Fl_Window* window = widget->as_window() ? widget->as_window() : widget->window();
  const int x = widget->as_window() ? 0 : widget->x();
  const int y = widget->as_window() ? 0 : widget->y();
  // Flushes pending requests to the X server before the click is sent.
  XSync(fl_display, False);
  testsupport::click(screen, xid(window), x + dx, y + dy);
}

void click_widget(testsupport::XScreen& screen, Fl_Widget* widget) {
  click_in(screen, widget, widget->w() / 2, widget->h() / 2);
}

void type_text(const std::string& text) {
  testsupport::ProcessResult typed =
      testsupport::run_process({"/usr/bin/xdotool", "type", "--delay", "30", text}, 30);
  EXPECT_EQ(typed.status, 0) << typed.err;
}

void expect_placed(Fl_Widget* w, Placed p, const std::string& what) {
  // On null, ASSERT returns from this function, so the checks below never dereference it.
  ASSERT_NE(w, nullptr) << what;
  EXPECT_EQ(w->x(), p.x) << what;
  EXPECT_EQ(w->y(), p.y) << what;
  EXPECT_EQ(w->w(), p.w) << what;
  EXPECT_EQ(w->h(), p.h) << what;
}

}  // namespace formstest
