/*
 * Builds the manual panel: a 1120 by 190 double-buffered window, a raised background box, then one
 * toggle button per row of kButtons and one light per row of kLights, each with a flat caption box
 * to its right. Each cell's place comes from its column's x and width and its row's y, and the
 * constructor stores each new widget in the panel field the table names through a pointer to
 * member. Widgets are created between the window's construction and its end(), so the window holds
 * them all, and creation order is drawing order, background first.
 */
#include "chaine_manuel.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

namespace {

// Buttons, lights and captions are all 20 pixels high; rows are 30 apart, which leaves 10 pixels
// between them.
constexpr int kWidgetHeight = 20;

// Each column pair: where its button or light stands and where its caption starts.
struct Column {
  int x;
  int caption_x;
  int width;
};
// In column 1 the button spans 210 to 270, exactly where its caption starts; column 0's 70-pixel
// button ends at 80, two pixels before its caption at 82.
constexpr Column kColumns[] = {{10, 82, 70}, {210, 270, 60}, {391, 451, 60},
                               {567, 627, 60}, {763, 823, 60}, {936, 996, 60}};

// Row 5 sits at y 160, so its widgets end at 180, inside the 190-pixel window.
int row_y(int row) { return 10 + 30 * row; }

// A button or a light in its cell, with the caption beside it.
template <class Widget>
struct Cell {
  int column;
  int row;
  const char* label;  // the signal it stands for, but "ATU" for the emergency stop
  const char* caption;
  int caption_width;
  // The field that receives the widget; activation.cpp names the same fields, so a signal's light
  // or button there is the one placed here.
  Widget* manuel_class::*member;
};

// Buttons occupy columns 0, 1 and 3 only; the order of the entries sets creation order, not
// placement.
const Cell<Fl_Button> kButtons[] = {
    {0, 0, "MTA", "Marche tapis att", 123, &manuel_class::button_MTA},
    {1, 0, "RENT", "Rentrer tiroir", 80, &manuel_class::button_RENT},
    {3, 0, "DESP", "Descendre presse", 110, &manuel_class::button_DESP},
    {0, 1, "MT", "Marche tapis", 113, &manuel_class::button_MT},
    {1, 1, "SORT", "Sortir tiroir", 80, &manuel_class::button_SORT},
    {3, 1, "MONP", "Monter presse", 80, &manuel_class::button_MONP},
    {0, 2, "DEPOSE", "depose colle", 113, &manuel_class::button_DEPOSE},
    {1, 2, "DESV", "Descendre vent.", 90, &manuel_class::button_DESV},
    {3, 2, "BZ1", "Bloquer zone 1", 80, &manuel_class::button_BZ1},
    {1, 3, "MONV", "Monter vent.", 80, &manuel_class::button_MONV},
    {3, 3, "BZ2", "Bloquer zone 2", 80, &manuel_class::button_BZ2},
    {1, 4, "ASPI", "Aspiration", 80, &manuel_class::button_ASPI},
    {3, 4, "BZ3", "Bloquer zone 3", 80, &manuel_class::button_BZ3},
};

// The cell at column 5, row 1 stays empty.
const Cell<Fl_Box> kLights[] = {
    {2, 0, "te", "tiroir entre", 80, &manuel_class::light_te},
    {4, 0, "pb", "presse basse", 80, &manuel_class::light_pb},
    {5, 0, "ATU", "arret urgence", 104, &manuel_class::light_atu},
    {2, 1, "ts", "tiroir sorti", 80, &manuel_class::light_ts},
    {4, 1, "ph", "presse haute", 80, &manuel_class::light_ph},
    {2, 2, "vb", "ventouse basse", 80, &manuel_class::light_vb},
    {4, 2, "b1e", "b1 entre", 80, &manuel_class::light_b1e},
    {5, 2, "b1s", "b1 sorti", 80, &manuel_class::light_b1s},
    {0, 3, "colle", "colle déposée", 113, &manuel_class::light_colle},
    {2, 3, "vh", "ventouse haute", 80, &manuel_class::light_vh},
    {4, 3, "b2e", "b2  entre", 80, &manuel_class::light_b2e},
    {5, 3, "b2s", "b2  sorti", 80, &manuel_class::light_b2s},
    {0, 4, "pp", "presence piece", 113, &manuel_class::light_pp},
    {2, 4, "vide", "vide actif", 80, &manuel_class::light_vide},
    {4, 4, "b3e", "b3  entre", 80, &manuel_class::light_b3e},
    {5, 4, "b3s", "b3  sorti", 80, &manuel_class::light_b3s},
    {0, 5, "init", "initialisation", 80, &manuel_class::light_init},
    {1, 5, "dc", "depart cycle", 80, &manuel_class::light_dc},
    {2, 5, "ac", "arret cycle", 80, &manuel_class::light_ac},
    {3, 5, "p1ok", "presence 1 OK", 108, &manuel_class::light_p1ok},
    {4, 5, "p2ok", "presence 2 OK", 112, &manuel_class::light_p2ok},
    {5, 5, "p3ok", "presence 3 OK", 109, &manuel_class::light_p3ok},
};

// Drawn first, so every other widget lies over it; it overhangs the right edge.
void add_background() {
  // Starting at y -1 with height 191, it covers every row; at 1162 wide it passes the window's
  // 1120 by 42 pixels.
  Fl_Box* background = new Fl_Box(0, -1, 1162, 191);
  background->box(FL_UP_BOX);
  background->labelfont(FL_TIMES);
}

void add_caption(int column, int row, const char* text, int width) {
  // The width comes from the cell, for example MTA's caption starts at 82 and is 123 wide, so it
  // ends at 205, just before column 1's button at 210.
  Fl_Box* caption = new Fl_Box(kColumns[column].caption_x, row_y(row), width, kWidgetHeight, text);
  caption->box(FL_FLAT_BOX);
  caption->selection_color(FL_LIGHT1);
  caption->labelfont(FL_TIMES);
  caption->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

template <class Widget>
Widget* add_cell(const Cell<Widget>& cell) {
  const Column& column = kColumns[cell.column];
  // The label text lives in a static table, so it outlasts the widget, which keeps only a pointer
  // to it.
  Widget* widget = new Widget(column.x, row_y(cell.row), column.width, kWidgetHeight, cell.label);
  widget->labelfont(FL_TIMES);
  add_caption(cell.column, cell.row, cell.caption, cell.caption_width);
  return widget;
}

// Toggling leaves the button in the forms read queue through its default callback.
Fl_Button* add_button(const Cell<Fl_Button>& cell) {
  Fl_Button* button = add_cell(cell);
  // A toggle button stays down between clicks, so fl_get_button reads a held state that
  // write_outputs turns into 1 or 0.
  button->type(FL_TOGGLE_BUTTON);
  return button;
}

Fl_Box* add_light(const Cell<Fl_Box>& cell) {
  Fl_Box* light = add_cell(cell);
  // A flat box lets the colour set by colour_lights fill the whole light.
  light->box(FL_FLAT_BOX);
  return light;
}

}  // namespace

manuel_class::manuel_class() {
  window = new Fl_Double_Window(1120, 190, "manuel");
  window->box(FL_NO_BOX);
  window->user_data(this);
  add_background();
  for (const Cell<Fl_Button>& cell : kButtons) this->*cell.member = add_button(cell);
  for (const Cell<Fl_Box>& cell : kLights) this->*cell.member = add_light(cell);
  // Closes the window's group; widgets created after this are not added to the window.
  window->end();
}

// Deleting the window also deletes every widget created inside it, so every member pointer dangles
// afterwards.
manuel_class::~manuel_class() { delete window; }
