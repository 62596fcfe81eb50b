/*
 * Builds the manuel_class panel and checks its window against a table of 35 grid cells. Each cell
 * holds a toggle button or a flat box light, with a caption box to its right. The window's child 0
 * is a background box, so every search and overlap check starts at child 1. The tests cover the
 * window and background attributes, one widget and one caption at each cell's corner with exact
 * texts and fonts, the absence of overlaps and of any widget in the one empty cell, and the
 * colours a shown window actually paints.
 */
#include <gtest/gtest.h>

#include "chaine_manuel.h"
#include "window_pixels.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/forms.H>
#include <string>
#include <vector>

namespace {

using testsupport::rgb_of;
using testsupport::window_pixel;

// One cell of the grid as the panel must show it.
struct Cell {
  // x and y give the top left corner of the button or light; the caption has the same y, and every
  // widget and caption is checked to be 20 high.
  int x, y, w;
  const char* label;
  bool toggle_button;  // otherwise a light
  int caption_x, caption_w;
  const char* caption;
  // Compared by address with the widget found at the cell's corner, so that a member pointing at
  // the wrong widget shows.
  Fl_Widget* member;  // the panel member that must be this widget
};

// Rows are 30 px apart starting at y 10, and widgets stand in columns at x 10, 210, 391, 567, 763
// and 936. A caption starts where its widget ends, for example 210 + 60 = 270, except in the first
// column, where 10 + 70 leaves a 2 px gap before 82. Texts are compared byte for byte, doubled
// spaces included.
std::vector<Cell> expected_cells(manuel_class& p) {
  return {
      {10, 10, 70, "MTA", true, 82, 123, "Marche tapis att", p.button_MTA},
      {210, 10, 60, "RENT", true, 270, 80, "Rentrer tiroir", p.button_RENT},
      {391, 10, 60, "te", false, 451, 80, "tiroir entre", p.light_te},
      {567, 10, 60, "DESP", true, 627, 110, "Descendre presse", p.button_DESP},
      {763, 10, 60, "pb", false, 823, 80, "presse basse", p.light_pb},
      {936, 10, 60, "ATU", false, 996, 104, "arret urgence", p.light_atu},
      {10, 40, 70, "MT", true, 82, 113, "Marche tapis", p.button_MT},
      {210, 40, 60, "SORT", true, 270, 80, "Sortir tiroir", p.button_SORT},
      {391, 40, 60, "ts", false, 451, 80, "tiroir sorti", p.light_ts},
      {567, 40, 60, "MONP", true, 627, 80, "Monter presse", p.button_MONP},
      {763, 40, 60, "ph", false, 823, 80, "presse haute", p.light_ph},
      {10, 70, 70, "DEPOSE", true, 82, 113, "depose colle", p.button_DEPOSE},
      {210, 70, 60, "DESV", true, 270, 90, "Descendre vent.", p.button_DESV},
      {391, 70, 60, "vb", false, 451, 80, "ventouse basse", p.light_vb},
      {567, 70, 60, "BZ1", true, 627, 80, "Bloquer zone 1", p.button_BZ1},
      {763, 70, 60, "b1e", false, 823, 80, "b1 entre", p.light_b1e},
      {936, 70, 60, "b1s", false, 996, 80, "b1 sorti", p.light_b1s},
      {10, 100, 70, "colle", false, 82, 113, "colle d\xC3\xA9pos\xC3\xA9" "e", p.light_colle},
      {210, 100, 60, "MONV", true, 270, 80, "Monter vent.", p.button_MONV},
      {391, 100, 60, "vh", false, 451, 80, "ventouse haute", p.light_vh},
      {567, 100, 60, "BZ2", true, 627, 80, "Bloquer zone 2", p.button_BZ2},
      {763, 100, 60, "b2e", false, 823, 80, "b2  entre", p.light_b2e},
      {936, 100, 60, "b2s", false, 996, 80, "b2  sorti", p.light_b2s},
      {10, 130, 70, "pp", false, 82, 113, "presence piece", p.light_pp},
      {210, 130, 60, "ASPI", true, 270, 80, "Aspiration", p.button_ASPI},
      {391, 130, 60, "vide", false, 451, 80, "vide actif", p.light_vide},
      {567, 130, 60, "BZ3", true, 627, 80, "Bloquer zone 3", p.button_BZ3},
      {763, 130, 60, "b3e", false, 823, 80, "b3  entre", p.light_b3e},
      {936, 130, 60, "b3s", false, 996, 80, "b3  sorti", p.light_b3s},
      {10, 160, 70, "init", false, 82, 80, "initialisation", p.light_init},
      {210, 160, 60, "dc", false, 270, 80, "depart cycle", p.light_dc},
      {391, 160, 60, "ac", false, 451, 80, "arret cycle", p.light_ac},
      {567, 160, 60, "p1ok", false, 627, 108, "presence 1 OK", p.light_p1ok},
      {763, 160, 60, "p2ok", false, 823, 112, "presence 2 OK", p.light_p2ok},
      {936, 160, 60, "p3ok", false, 996, 109, "presence 3 OK", p.light_p3ok},
  };
}

// The children of the window whose top left corner is (x, y); the background excluded.
std::vector<Fl_Widget*> widgets_at(Fl_Double_Window& window, int x, int y) {
  // Starting at 1 skips the background; every match is returned, so that callers can require
  // exactly one widget at a corner.
  std::vector<Fl_Widget*> found;
  for (int i = 1; i < window.children(); ++i)
    if (window.child(i)->x() == x && window.child(i)->y() == y) found.push_back(window.child(i));
  return found;
}

struct Rect {
  int x, y, w, h;
};

Rect rect_of(const Fl_Widget& w) { return {w.x(), w.y(), w.w(), w.h()}; }

bool overlap(const Rect& a, const Rect& b) {
  // Edges are half open, so widgets that only touch do not overlap: a RENT button ending at 210 +
  // 60 = 270 and its caption starting at 270 give 270 < 270, which is false.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A null label becomes an empty string, so that EXPECT_EQ compares texts instead of dereferencing
// null.
std::string text_of(const char* label) { return label ? label : ""; }

void expect_cell_widget(const Cell& cell, Fl_Widget& widget) {
  EXPECT_EQ(&widget, cell.member) << "the member is not the widget of its cell";
  EXPECT_EQ(widget.w(), cell.w);
  EXPECT_EQ(widget.h(), 20);
  EXPECT_EQ(text_of(widget.label()), cell.label);
  EXPECT_EQ(widget.labelfont(), FL_TIMES);
  if (cell.toggle_button) {
    auto* button = dynamic_cast<Fl_Button*>(&widget);
    ASSERT_NE(button, nullptr) << "not a button";
    EXPECT_EQ(button->type(), FL_TOGGLE_BUTTON);
    EXPECT_EQ(button->value(), 0) << "a fresh button is down";
  } else {
    ASSERT_NE(dynamic_cast<Fl_Box*>(&widget), nullptr) << "not a light";
    EXPECT_EQ(widget.box(), FL_FLAT_BOX);
    // A light keeps the default background colour until fl_set_object_color gives it one.
    EXPECT_EQ(widget.color(), FL_BACKGROUND_COLOR) << "a fresh light is coloured";
  }
}

void expect_caption(const Cell& cell, Fl_Widget& caption) {
  ASSERT_NE(dynamic_cast<Fl_Box*>(&caption), nullptr);
  EXPECT_EQ(caption.w(), cell.caption_w);
  EXPECT_EQ(caption.h(), 20);
  EXPECT_EQ(text_of(caption.label()), cell.caption);
  EXPECT_EQ(caption.box(), FL_FLAT_BOX);
  EXPECT_EQ(caption.selection_color(), FL_LIGHT1);
  EXPECT_EQ(caption.labelfont(), FL_TIMES);
  EXPECT_EQ(caption.align(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

TEST(ManuelPanel, WindowAndBackgroundAreBuiltAsTheOtherWidgetsExpect) {
  manuel_class panel;
  Fl_Double_Window& window = *panel.window;
  EXPECT_EQ(window.w(), 1120);
  EXPECT_EQ(window.h(), 190);
  EXPECT_EQ(text_of(window.label()), "manuel");
  EXPECT_EQ(window.box(), FL_NO_BOX);
  EXPECT_EQ(window.user_data(), &panel);
  EXPECT_FALSE(window.shown()) << "showing is the program's choice";
  // No group may be left open after construction, or widgets created later would be added to the
  // panel window.
  EXPECT_EQ(Fl_Group::current(), nullptr) << "the window still takes the widgets built after it";
  // 71 children: the background, 13 toggle buttons, 22 lights and 35 captions, matching the
  // table's button and light counts.
  EXPECT_EQ(window.children(), 1 + 13 + 22 + 35);
  ASSERT_GT(window.children(), 0);
  Fl_Widget& background = *window.child(0);
  EXPECT_EQ(background.x(), 0);
  // The background starts one pixel above the window and is larger than the window's 1120 by 190
  // on both axes.
  EXPECT_EQ(background.y(), -1);
  EXPECT_EQ(background.w(), 1162);
  EXPECT_EQ(background.h(), 191);
  EXPECT_EQ(background.box(), FL_UP_BOX);
  EXPECT_EQ(background.labelfont(), FL_TIMES);
  EXPECT_EQ(text_of(background.label()), "");
}

TEST(ManuelPanel, EveryButtonLightAndCaptionStandsInItsCellWithItsText) {
  manuel_class panel;
  for (const Cell& cell : expected_cells(panel)) {
    SCOPED_TRACE(cell.label);
    std::vector<Fl_Widget*> widgets = widgets_at(*panel.window, cell.x, cell.y);
    std::vector<Fl_Widget*> captions = widgets_at(*panel.window, cell.caption_x, cell.y);
    ASSERT_EQ(widgets.size(), 1u);
    ASSERT_EQ(captions.size(), 1u);
    expect_cell_widget(cell, *widgets[0]);
    expect_caption(cell, *captions[0]);
  }
}

TEST(ManuelPanel, NoWidgetCoversAnotherOrTheEmptyCell) {
  manuel_class panel;
  Fl_Double_Window& window = *panel.window;
  // Column 936 of row 40 has no cell; the rectangle covers a 60 wide light plus that column's
  // widest caption, 104.
  const Rect empty_cell{936, 40, 60 + 104, 20};  // light and caption together
  // Each pair is checked once (j > i), and the background is left out because it covers
  // everything.
  for (int i = 1; i < window.children(); ++i) {
    const Fl_Widget& a = *window.child(i);
    EXPECT_FALSE(overlap(rect_of(a), empty_cell)) << text_of(a.label()) << " lies in the empty cell";
    for (int j = i + 1; j < window.children(); ++j)
      EXPECT_FALSE(overlap(rect_of(a), rect_of(*window.child(j))))
          << text_of(a.label()) << " covers " << text_of(window.child(j)->label());
  }
}

// What a person sees: a coloured light in its cell, the background where no widget is.
TEST(ManuelPanel, ShownPanelPaintsLightsInTheirCellsOverTheBackground) {
  manuel_class panel;
  panel.window->show();
  fl_set_object_color(panel.light_atu, FL_RED, FL_BLACK);
  fl_set_object_color(panel.light_colle, FL_BLUE, FL_BLACK);
  // Painting happens in the toolkit's event loop after show, so the loop runs up to 200 times 0.05
  // s until the first corner turns red.
  for (int i = 0; i < 200 && window_pixel(*panel.window, 938, 12) != rgb_of(FL_RED); ++i) Fl::wait(0.05);
  EXPECT_EQ(window_pixel(*panel.window, 938, 12), rgb_of(FL_RED));
  // ATU spans x 936 to 995 and y 10 to 29, so (994, 28) lies just inside its far corner.
  EXPECT_EQ(window_pixel(*panel.window, 994, 28), rgb_of(FL_RED)) << "bottom right corner of ATU";
  EXPECT_EQ(window_pixel(*panel.window, 12, 102), rgb_of(FL_BLUE));
  // (950, 50) lies inside the empty cell, where only the background is painted.
  EXPECT_EQ(window_pixel(*panel.window, 950, 50), rgb_of(FL_BACKGROUND_COLOR)) << "the empty cell";
  panel.window->hide();
}

}  // namespace
