/*
 * Tests OFD_simulator_output, a panel that lists signal names a page at a time in a browser. Each
 * line of the page has a coloured light box, and + and - buttons turn the pages. The panel is
 * built in its own window or in a host. Adding signals moves the panel to the last page so the
 * newest one is visible. eval colours the lights from an array of values, and the tests read
 * screen pixels to check both the colours and that an unchanged colour is not redrawn. A panel too
 * low for a single line must still accept signals, values and paging.
 */
#include <gtest/gtest.h>

#include "eventually.h"
#include "forms_fixture.h"
#include "formspp.h"
#include "shown_window.h"
#include "window_pixels.h"
#include "xscreen.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/forms.H>
#include <string>
#include <vector>

namespace {

using formstest::expect_placed;
using formstest::Placed;

using testsupport::rgb_of;

// x positions of the buttons, browser and first light; in a host only the browser and lights shift
// by the host offset (20 to 50, 7 to 37), while the buttons take other places.
struct Layout {
  int plus_x, moins_x, browser_x, light_x;
};

void expect_output_panel(OFD_simulator_output& panel, int h, Layout at) {
  expect_placed(panel.plus_button, {at.plus_x, h - 30, 20, 20}, "+");
  expect_placed(panel.moins_button, {at.moins_x, h - 30, 20, 20}, "-");
  EXPECT_EQ(panel.my_plus_button(), panel.plus_button);
  EXPECT_EQ(panel.my_moins_button(), panel.moins_button);
  for (auto [button, label] : {std::pair<Fl_Widget*, const char*>{panel.plus_button, "+"},
                               {panel.moins_button, "-"}}) {
    EXPECT_STREQ(button->label(), label);
    EXPECT_EQ(button->labelfont(), FL_TIMES);
    EXPECT_EQ(button->labelsize(), 10);
    EXPECT_EQ(button->type(), FL_NORMAL_BUTTON);
  }
  expect_placed(panel.browser, {at.browser_x, 30, 198, h - 68}, "browser");
  EXPECT_EQ(panel.browser->label(), nullptr);
  // One light per line of a page, so lights.size() is tied to lines_per_page.
  ASSERT_EQ(static_cast<int>(panel.lights.size()), panel.lines_per_page);
  for (int i = 0; i < panel.lines_per_page; ++i) {
    Fl_Box* light = panel.lights[i];
    // Lights are 16 pixels apart from y = 34, so light 4 of a five-line page is at y = 98.
    expect_placed(light, {at.light_x, 34 + 16 * i, 10, 12}, "light " + std::to_string(i));
    EXPECT_EQ(light->box(), FL_FLAT_BOX);
    EXPECT_EQ(light->labelfont(), FL_TIMES);
    EXPECT_EQ(light->align(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    // Lights stay hidden until a signal fills their line.
    EXPECT_FALSE(light->visible());
  }
}

std::vector<std::string> browser_lines(Fl_Browser* browser) {
  std::vector<std::string> lines;
  for (int i = 1; i <= browser->size(); ++i) lines.push_back(browser->text(i));
  return lines;
}

// Visibility of each light in order, used to see how many lines the current page fills.
std::vector<bool> shown_lights(const OFD_simulator_output& panel) {
  std::vector<bool> shown;
  for (Fl_Box* light : panel.lights) shown.push_back(light->visible());
  return shown;
}

class OutputPanel : public ::testing::Test {
 protected:
  void SetUp() override { formstest::initialise_forms_toolkit(); }

  void add_signals(OFD_simulator_output& panel, int n) {
    for (int i = 1; i <= n; ++i) panel.add("s" + std::to_string(i));
  }
  // The middle of light i as it shows on the screen, once the toolkit has drawn it.
  testsupport::Rgb light_pixel(OFD_simulator_output& panel, int i) {
    testsupport::settle(*panel.window);
    return testsupport::window_pixel(*panel.window, panel.lights[i]->x() + 5, panel.lights[i]->y() + 6);
  }

  testsupport::XScreen screen;
};

TEST_F(OutputPanel, PlacesItsWidgetsInItsOwnWindowAndInAHostWindow) {
  {
    // The own-window constructor makes a 240-wide window of the given height with no x offset.
    OFD_simulator_output panel(165, "outputs");
    EXPECT_TRUE(panel.window->shown());
    EXPECT_EQ(panel.window->w(), 240);
    EXPECT_EQ(panel.window->h(), 165);
    EXPECT_STREQ(panel.window->label(), "outputs");
    EXPECT_EQ(panel.x_offset, 0);
    // Height 165 gives 5 lines per page; 200 gives 7, 101 gives 1 and 100 or less gives 0 in the
    // tests below.
    EXPECT_EQ(panel.lines_per_page, 5);
    expect_placed(panel.window->child(0), {0, 0, 240, 165}, "background");
    expect_output_panel(panel, 165, {70, 30, 20, 7});
  }
  Fl_Window host(500, 300, "host");
  {
    // In a host the label becomes an Fl_FormsText heading as the host's first child, instead of
    // the window title.
    OFD_simulator_output panel(&host, 30, 200, "Outputs");
    host.end();
    EXPECT_EQ(panel.window, &host);
    EXPECT_EQ(panel.x_offset, 30);
    EXPECT_EQ(panel.lines_per_page, 7);
    Fl_Widget* head = host.child(0);
    ASSERT_NE(dynamic_cast<Fl_FormsText*>(head), nullptr);
    expect_placed(head, {110, 10, 40, 20}, "heading");
    EXPECT_STREQ(head->label(), "Outputs");
    EXPECT_EQ(head->box(), FL_NO_BOX);
    expect_output_panel(panel, 200, {180, 100, 50, 37});
  }
}

TEST_F(OutputPanel, PagesFiveLinesAtHeight165AndKeepsTheNewestSignalInView) {
  OFD_simulator_output panel(165, "outputs");
  add_signals(panel, 5);
  EXPECT_EQ(panel.page, 0);
  EXPECT_EQ(browser_lines(panel.browser), (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5"}));
  EXPECT_EQ(shown_lights(panel), std::vector<bool>(5, true));

  // The sixth signal opens page 1, which holds only s6, so only light 0 stays visible.
  panel.add("s6");
  EXPECT_EQ(panel.page, 1);
  EXPECT_EQ(panel.count, 6);
  EXPECT_EQ(browser_lines(panel.browser), (std::vector<std::string>{"s6"}));
  EXPECT_EQ(shown_lights(panel), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(light_pixel(panel, 0), rgb_of(FL_RED));
  // A hidden light shows the background box's colour.
  EXPECT_EQ(light_pixel(panel, 1), rgb_of(panel.window->child(0)->color()));

  // Paging clamps at both ends: next on the last page and previous on page 0 leave page unchanged.
  panel.next_page();  // already the last page
  EXPECT_EQ(panel.page, 1);
  EXPECT_EQ(browser_lines(panel.browser), (std::vector<std::string>{"s6"}));
  panel.previous_page();
  panel.previous_page();  // already the first page
  EXPECT_EQ(panel.page, 0);
  EXPECT_EQ(browser_lines(panel.browser).size(), 5u);
  EXPECT_EQ(shown_lights(panel), std::vector<bool>(5, true));
}

TEST_F(OutputPanel, ColoursTheLightsFromTheValuesAndRedrawsOnlyAChangedColour) {
  OFD_simulator_output panel(165, "outputs");
  add_signals(panel, 3);
  std::vector<int> values = {1, 0, 7};
  // The test expects 1 to give blue, 0 yellow and 7 red, each with a black color2.
  panel.eval(values.data());
  EXPECT_EQ(light_pixel(panel, 0), rgb_of(FL_BLUE));
  EXPECT_EQ(light_pixel(panel, 1), rgb_of(FL_YELLOW));
  EXPECT_EQ(light_pixel(panel, 2), rgb_of(FL_RED));
  EXPECT_EQ(panel.lights[0]->color2(), FL_BLACK);

  // Paint over the first light: only a redraw would bring its colour back.
  panel.window->make_current();
  // Paints green straight onto light 0, so the pixel turns back only if eval redraws that light.
  fl_color(FL_GREEN);
  fl_rectf(panel.lights[0]->x(), panel.lights[0]->y(), 10, 12);
  panel.eval(values.data());
  EXPECT_EQ(light_pixel(panel, 0), rgb_of(FL_GREEN));

  // Changing value 0 to 0 changes the colour, so eval redraws light 0 in yellow.
  values[0] = 0;
  panel.eval(values.data());
  EXPECT_EQ(light_pixel(panel, 0), rgb_of(FL_YELLOW));
}

TEST_F(OutputPanel, PlusAndMinusPageWithoutReachingTheReadQueue) {
  OFD_simulator_output panel(165, "outputs");
  // Pages of 5 make s1-s5, s6-s10 and s11-s12, so 12 signals put the panel on page 2.
  add_signals(panel, 12);
  ASSERT_EQ(panel.page, 2);
  testsupport::settle(*panel.window);
  // Drains queued forms events so the readqueue check after each click sees only what the click
  // added.
  while (Fl::readqueue()) {
  }
  struct Click {
    Fl_Widget* button;
    int page;
    std::vector<std::string> first_line;
  };
  // Minus goes 2, 1, 0 and then stays at 0; plus goes back to 1, 2 and then stays at 2.
  const std::vector<Click> clicks = {{panel.moins_button, 1, {"s6"}}, {panel.moins_button, 0, {"s1"}},
                                     {panel.moins_button, 0, {"s1"}}, {panel.plus_button, 1, {"s6"}},
                                     {panel.plus_button, 2, {"s11"}}, {panel.plus_button, 2, {"s11"}}};
  for (const Click& c : clicks) {
    formstest::click_widget(screen, c.button);
    // The click is handled once the button is up again.
    Fl_Button* button = static_cast<Fl_Button*>(c.button);
    // The page must have changed and the button must be released (value 0) before the click counts
    // as handled.
    EXPECT_TRUE(testsupport::eventually([&] {
      Fl::check();
      return panel.page == c.page && !button->value();
    }, 5));
    Fl::check();
    EXPECT_EQ(panel.page, c.page);
    EXPECT_EQ(browser_lines(panel.browser).front(), c.first_line.front());
    // The buttons turn pages within the panel and put nothing in the forms read queue.
    EXPECT_EQ(Fl::readqueue(), nullptr);
  }
}

// A panel lower than 101 pixels has no line per page: it keeps no light and pages nowhere.
TEST_F(OutputPanel, APanelWithoutALinePerPageShowsNoLightAndDoesNotFail) {
  // Each of these heights gives zero lines, yet add still counts signals while the browser stays
  // empty and page stays 0.
  for (int h : {100, 90, 40}) {
    OFD_simulator_output panel(h, "low");
    EXPECT_EQ(panel.lines_per_page, 0) << h;
    EXPECT_TRUE(panel.lights.empty());
    add_signals(panel, 3);
    std::vector<int> values = {1, 0, 1};
    panel.eval(values.data());
    panel.next_page();
    panel.previous_page();
    EXPECT_EQ(panel.page, 0) << h;
    EXPECT_EQ(panel.browser->size(), 0) << h;
    EXPECT_EQ(panel.count, 3);
  }
  // With one line per page, each signal has its own page, so two signals leave page 1 showing s2.
  OFD_simulator_output one_line(101, "one line");
  EXPECT_EQ(one_line.lines_per_page, 1);
  add_signals(one_line, 2);
  EXPECT_EQ(one_line.page, 1);
  EXPECT_EQ(browser_lines(one_line.browser), (std::vector<std::string>{"s2"}));
}

// With no signals, paging stays at 0 and every light stays hidden.
TEST_F(OutputPanel, APanelWithoutSignalsStaysOnItsFirstPage) {
  OFD_simulator_output panel(165, "empty");
  panel.next_page();
  panel.previous_page();
  EXPECT_EQ(panel.page, 0);
  EXPECT_EQ(shown_lights(panel), std::vector<bool>(5, false));
}

}  // namespace
