/*
 * Fills, outlines and strokes shapes in the current drawing context by setting a colour with
 * fl_color and calling the toolkit's primitives; the int, unsigned and reference overloads only
 * convert the colour and forward to one that draws.
 */
#include "formspp.h"

#include <FL/fl_draw.H>

void fl_rectbound(int x, int y, int w, int h, int colour) {
  fl_color(static_cast<Fl_Color>(colour));
  fl_rectf(x, y, w, h);
  // The outline goes after the fill, so the fill cannot cover it.
  fl_color(FL_BLACK);
  fl_rect(x, y, w, h);
}

void fl_rectbound(int& x, int& y, int& w, int& h, unsigned& colour) {
  fl_rectbound(x, y, w, h, static_cast<int>(colour));
}

void fl_line(int x, int y, int x1, int y1, unsigned colour) {
  fl_color(colour);
  fl_line(x, y, x1, y1);
}

void fl_line(int x, int y, int x1, int y1, unsigned& colour) {
  fl_line(x, y, x1, y1, static_cast<unsigned>(colour));
}

void fl_ovalf(int x, int y, int w, int h, unsigned colour) {
  fl_color(colour);
  fl_pie(x, y, w, h, 0, 360);
}

void fl_ovalf(int x, int y, int w, int h, int colour) {
  fl_ovalf(x, y, w, h, static_cast<unsigned>(colour));
}

void fl_circf(int x, int y, int d, unsigned colour) {
  fl_ovalf(x, y, d, d, colour);
}

void fl_circf(int x, int y, int d, int colour) {
  fl_circf(x, y, d, static_cast<unsigned>(colour));
}
