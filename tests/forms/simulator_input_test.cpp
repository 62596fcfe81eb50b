/*
 * Tests OFD_simulator_input, a panel with a signal check list, a sticky check list and GO, INIT
 * and QUIT buttons, built either in its own window or inside a host window. The layout tests
 * compare every widget's rectangle with the panel's table. The behaviour tests queue user clicks
 * in a Script and start it before calling check, so check returns with what those clicks produced.
 * They then read the tick state back through the browsers. eval is driven directly, and QUIT is
 * pressed beforehand.
 */
#include <gtest/gtest.h>

#include "eventually.h"
#include "forms_fixture.h"
#include "formspp.h"
#include "shown_window.h"
#include "xscreen.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using formstest::expect_placed;
using formstest::Placed;

using formstest::Script;

// Looks only at the window's direct children and returns the first Fl_FormsText whose label equals
// label, or nullptr when none does; a child with a null label never matches.
Fl_Widget* heading(Fl_Window* window, const std::string& label) {
  for (int i = 0; i < window->children(); ++i) {
    Fl_Widget* w = window->child(i);
    if (dynamic_cast<Fl_FormsText*>(w) && w->label() && label == w->label()) return w;
  }
  return nullptr;
}

// Every widget where the panel's table puts it, for a panel at offset x of height h.
void expect_input_panel(OFD_simulator_input& panel, int x, int h) {
  // Headings sit at fixed offsets from the panel's x, so a panel at x = 50 puts "Signal" at 130
  // and "Sticky" at 330.
  for (auto [label, hx] : {std::pair<const char*, int>{"Signal", x + 80}, {"Sticky", x + 280}}) {
    Fl_Widget* head = heading(panel.window, label);
    expect_placed(head, {hx, 10, 40, 20}, label);
    // expect_placed has already reported a missing heading; skipping here keeps the checks below
    // from dereferencing nullptr.
    if (!head) continue;
    EXPECT_EQ(head->box(), FL_NO_BOX);
    // Only the left bit is required, so other alignment bits may be set as well.
    EXPECT_EQ(head->align() & FL_ALIGN_LEFT, FL_ALIGN_LEFT);
  }
  // Both lists are 180 wide and 40 below the panel's top and bottom margins; for h = 300 they are
  // 230 high.
  expect_placed(panel.signal_browser, {x + 10, 30, 180, h - 70}, "signal list");
  expect_placed(panel.sticky_browser, {x + 210, 30, 180, h - 70}, "sticky list");
  for (Fl_Check_Browser* list : {panel.signal_browser, panel.sticky_browser}) {
    EXPECT_EQ(list->type(), FL_MULTI_BROWSER);
    EXPECT_EQ(list->label(), nullptr);
  }
  struct ButtonCase {
    Fl_Widget* button;
    Placed at;
    const char* label;
  };
  // All three buttons share the row 30 above the panel's bottom, with INIT at the left, GO in the
  // middle and QUIT at the right.
  for (const ButtonCase& b : {ButtonCase{panel.go_button, {x + 180, h - 30, 60, 20}, "GO"},
                              ButtonCase{panel.init_button, {x + 10, h - 30, 60, 20}, "INIT"},
                              ButtonCase{panel.quit_button, {x + 330, h - 30, 60, 20}, "QUIT"}}) {
    expect_placed(b.button, b.at, b.label);
    EXPECT_STREQ(b.button->label(), b.label);
    EXPECT_EQ(b.button->labelfont(), FL_TIMES);
    EXPECT_EQ(b.button->labelsize(), 10);
    EXPECT_EQ(b.button->type(), FL_NORMAL_BUTTON);
    // In a host the parent is the host itself, since panel.window is then the host.
    EXPECT_EQ(b.button->parent(), panel.window);
  }
}

class InputPanel : public ::testing::Test {
 protected:
  void SetUp() override { formstest::initialise_forms_toolkit(); }

  // A click on item i (from 1) of a check list, as a user ticks or unticks it.
  bool click_item(Fl_Check_Browser* list, int i) {
    // Rows are textsize + 2 high, so with textsize 12 item 3 is aimed at box_dy + 2*14 + 7, the
    // middle of its row, 30 pixels in from the left.
    const int item_height = list->textsize() + 2;
    formstest::click_in(screen, list, 30, Fl::box_dy(list->box()) + (i - 1) * item_height + item_height / 2);
    // Returning true marks the Script step as done, so the next step runs.
    return true;
  }
  bool press(Fl_Widget* button) {
    formstest::click_widget(screen, button);
    return true;
  }
  std::vector<int> ticks(Fl_Check_Browser* list) {
    std::vector<int> t;
    // Check browser items are numbered from 1, so t[0] holds item 1.
    for (int i = 1; i <= list->nitems(); ++i) t.push_back(list->checked(i));
    return t;
  }

  // Screen through which the fixture's helpers send pointer clicks to the panel.
  testsupport::XScreen screen;
};

TEST_F(InputPanel, PlacesItsWidgetsInItsOwnWindowAndInAHostWindow) {
  {
    // The height-only constructor makes and shows a 400-wide window of that height.
    OFD_simulator_input panel(300);
    ASSERT_NE(panel.window, nullptr);
    EXPECT_TRUE(panel.window->shown());
    EXPECT_EQ(panel.window->w(), 400);
    EXPECT_EQ(panel.window->h(), 300);
    EXPECT_STREQ(panel.window->label(), "Inputs Pannel");
    // Child 0 is a flat background box that covers the whole window.
    expect_placed(panel.window->child(0), {0, 0, 400, 300}, "background");
    EXPECT_EQ(panel.window->child(0)->box(), FL_FLAT_BOX);
    expect_input_panel(panel, 0, 300);
    EXPECT_EQ(panel.count, 0);
  }
  Fl_Window host(500, 300, "host");
  {
    // In a host, the panel leaves the host's group current and does not show it, so the test must
    // end the host itself.
    OFD_simulator_input panel(&host, 50, 260);
    EXPECT_EQ(Fl_Group::current(), &host);  // the host's group is left open
    host.end();
    EXPECT_FALSE(host.shown());
    EXPECT_EQ(panel.window, &host);
    expect_input_panel(panel, 50, 260);
  }
}

TEST_F(InputPanel, CheckSendsTheTickedSignalsAndUnticksThePulses) {
  OFD_simulator_input panel(300);
  // add appends each name to names in order and counts it.
  for (const char* name : {"start", "pulse", "sticky"}) panel.add(name);
  ASSERT_EQ(panel.count, 3);
  ASSERT_EQ(panel.names, (std::list<std::string>{"start", "pulse", "sticky"}));
  // The window is drawn before any click is sent, so the clicks land on widgets that are on
  // screen.
  testsupport::settle(*panel.window);
  int init = -1, quit = -1;
  // Filled with 9 so the test can tell which entries check writes and which it leaves alone.
  std::vector<int> values(3, 9);

  Script first_go;
  // Ticks signals 2 and 3 and marks 3 sticky, then presses GO; values gets {0, 1, 1}, item 2 is
  // unticked afterwards and item 3, being sticky, stays ticked.
  first_go.then([&] { return click_item(panel.signal_browser, 2); })
      .then([&] { return click_item(panel.signal_browser, 3); })
      .then([&] { return click_item(panel.sticky_browser, 3); })
      .then([&] { return press(panel.go_button); });
  first_go.start();
  panel.check(&init, &quit, values.data());
  EXPECT_EQ(values, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(ticks(panel.signal_browser), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(ticks(panel.sticky_browser), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(init, 0);
  EXPECT_EQ(quit, 0);

  Script second_go;
  second_go.then([&] { return press(panel.go_button); });
  second_go.start();
  panel.check(&init, &quit, values.data());
  // A second GO with no clicks sends only the sticky signal 3, because pulse 2 was unticked after
  // the first GO.
  EXPECT_EQ(values, (std::vector<int>{0, 0, 1}));

  Script init_pressed;
  // INIT is checked with a fresh tick on item 1 and with values reset to 9 to show that INIT
  // writes no values.
  init_pressed.then([&] { return click_item(panel.signal_browser, 1); })
      .then([&] { return press(panel.init_button); });
  init_pressed.start();
  values.assign(3, 9);
  panel.check(&init, &quit, values.data());
  EXPECT_EQ(init, 1);
  EXPECT_EQ(quit, 0);
  // INIT clears every tick in the signal list, the sticky item 3 included.
  EXPECT_EQ(ticks(panel.signal_browser), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(values, (std::vector<int>(3, 9)));

  Script quit_pressed;
  quit_pressed.then([&] { return click_item(panel.signal_browser, 2); })
      .then([&] { return press(panel.quit_button); });
  quit_pressed.start();
  // init is set to 7 to show that a QUIT press leaves init untouched, just as it leaves values
  // untouched.
  init = 7;
  panel.check(&init, &quit, values.data());
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(init, 7);
  EXPECT_EQ(values, (std::vector<int>(3, 9)));
}

TEST_F(InputPanel, EvalTicksTheSignalsFromTheValuesUnlessQuitIsPressed) {
  OFD_simulator_input panel(300);
  for (const char* name : {"a", "b", "c"}) panel.add(name);
  testsupport::settle(*panel.window);
  int quit = -1;
  std::vector<int> values = {1, 0, 5};
  // Any non-zero value ticks its signal, so 5 ticks item 3 just as 1 ticks item 1.
  panel.eval(&quit, values.data());
  EXPECT_EQ(quit, 0);
  EXPECT_EQ(ticks(panel.signal_browser), (std::vector<int>{1, 0, 1}));

  // QUIT is pressed before polling; eventually repeats eval up to its limit of 5 until quit reads
  // 1.
  press(panel.quit_button);
  values = {0, 1, 0};
  EXPECT_TRUE(testsupport::eventually([&] {
    panel.eval(&quit, values.data());
    return quit == 1;
  }, 5));
  // The ticks are still those of the first eval, so the values {0, 1, 0} were never applied.
  EXPECT_EQ(ticks(panel.signal_browser), (std::vector<int>{1, 0, 1}));
}

TEST_F(InputPanel, DestroyingThePanelHidesAHostWindow) {
  Fl_Window host(500, 300, "host");
  // Held in a unique_ptr so the panel can be destroyed while the host, which it must hide, is
  // still alive.
  auto panel = std::make_unique<OFD_simulator_input>(&host, 0, 300);
  host.end();
  host.show();
  testsupport::settle(host);
  // Destroying the panel hides the shown host window.
  panel.reset();
  EXPECT_FALSE(host.shown());
}

}  // namespace
