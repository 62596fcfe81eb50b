// A drawing sheet: a rectangle of a window to which its primitives clip themselves.
// They draw into the current window, each in the colour it is given, and leave that
// colour current (black after the "bound" primitives). Circles take the top-left
// corner of their square and a diameter.
#pragma once

#include <FL/Enumerations.H>

#include <string>

class OFL_vision_sheet {
 public:
  OFL_vision_sheet() = default;

  void define(int x, int y, int w, int h, int sheet_colour);
  // An empty rectangle (a width or height of 0) turns clipping off.
  void resize(int x, int y, int w, int h);

  void ofl_line(int x1, int y1, int x2, int y2, int colour);
  void ofl_dash_line(int x1, int y1, int x2, int y2, int colour);
  // Three strokes zigzagging across the segment.
  void ofl_break_line(int x1, int y1, int x2, int y2, int colour);
  // The segment with an open head of strokes head_length long at +-head_angle (radians)
  // at (x2, y2).
  void ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int head_length, double head_angle,
                          int colour);
  // A filled 40-degree sector with its apex at (x2, y2), as long as the segment and
  // opening towards (x1, y1).
  void ofl_arrowbound(int x1, int y1, int x2, int y2, unsigned colour);
  void ofl_rect(int x, int y, int w, int h, unsigned colour);
  void ofl_rectf(int x, int y, int w, int h, unsigned colour);
  void ofl_rectbound(int x, int y, int w, int h, unsigned colour);
  void ofl_circ(int x, int y, int d, unsigned colour);
  void ofl_circf(int x, int y, int d, unsigned colour);
  void ofl_circbound(int x, int y, int d, unsigned colour);
  void ofl_drw_text(Fl_Align align, int x, int y, int w, int h, unsigned colour, int size,
                    int font, char* text);
  void ofl_drw_String(Fl_Align align, int x, int y, int w, int h, unsigned colour, int size,
                      int font, const std::string& text);

  int xmin = 0;
  int ymin = 0;
  int xmax = 0;
  int ymax = 0;
  int colour = FL_BLACK;
};

// The sheet's text primitive without a sheet: no clipping.
void fl_drw_String(Fl_Align align, int x, int y, int w, int h, unsigned colour, int size,
                   int font, const std::string& text);
