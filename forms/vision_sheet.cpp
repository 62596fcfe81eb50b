/*
 * Draws sheet primitives into the current window. Each drawing member opens a SheetClip that
 * limits drawing to the sheet rectangle, sets its colour, draws with the toolkit and lets the
 * guard pop the clip on return. define and resize only store the rectangle, which every later
 * primitive reads. Text goes through one helper that sets font, size and colour.
 */
#include "formspp.h"

#include "Stringpp.h"
#include "pixel_rules.h"

#include <FL/fl_draw.H>

#include <cmath>
#include <memory>

namespace {

// Clips the drawing to the sheet for the lifetime of the guard; an empty sheet does
// not clip.
class SheetClip {
 public:
  explicit SheetClip(const OFL_vision_sheet& sheet)
      : active_(sheet.xmin < sheet.xmax && sheet.ymin < sheet.ymax) {
    if (active_) fl_push_clip(sheet.xmin, sheet.ymin, sheet.xmax - sheet.xmin, sheet.ymax - sheet.ymin);
  }
  ~SheetClip() {
    // Pops only what the constructor pushed, which keeps the toolkit's clip stack balanced.
    if (active_) fl_pop_clip();
  }
  SheetClip(const SheetClip&) = delete;
  SheetClip& operator=(const SheetClip&) = delete;

 private:
  bool active_;
};

struct Point {
  int x, y;
};

// The two ends of an arrow head's strokes, on the side of the start point.
void arrow_head(int x1, int y1, int x2, int y2, double length, double angle, Point& h1, Point& h2) {
  // Vertical case: with length 10 and angle pi/4, (0,0)-(0,20) gives across 7 and back 7, so the
  // ends are (-7,13) and (7,13).
  if (x1 == x2) {
    const int across = truncated(length * std::sin(angle));
    const int back = truncated(length * std::cos(angle));
    const int y = y1 < y2 ? y2 - back : y2 + back;
    h1 = {x2 - across, y};
    h2 = {x2 + across, y};
    return;
  }
  const int side = x1 < x2 ? -1 : 1;  // the head points back towards the start
  if (y1 == y2) {
    const int x = x2 + side * truncated(length * std::cos(angle));
    h1 = {x, y2 - truncated(length * std::sin(angle))};
    h2 = {x, y2 + truncated(length * std::sin(angle))};
    return;
  }
  // Example: (0,0)-(10,10) with length 10 and angle pi/4 gives alpha pi/4 and side -1, so the ends
  // are (0,10) and (10,0).
  const double alpha = std::atan(static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1));
  h1 = {x2 + side * truncated(length * std::cos(alpha - angle)),
        y2 + side * truncated(length * std::sin(alpha - angle))};
  h2 = {x2 + side * truncated(length * std::cos(alpha + angle)),
        y2 + side * truncated(length * std::sin(alpha + angle))};
}

void draw_text(Fl_Align align, int x, int y, int w, int h, unsigned colour, int size, int font,
               const char* text) {
  fl_font(static_cast<Fl_Font>(font), static_cast<Fl_Fontsize>(size));
  fl_color(static_cast<Fl_Color>(colour));
  // The last argument 1 lets '@' sequences draw as symbols.
  fl_draw(text, x, y, w, h, align, nullptr, 1);
}

}  // namespace

void OFL_vision_sheet::define(int x, int y, int w, int h, int sheet_colour) {
  resize(x, y, w, h);
  colour = sheet_colour;
}

void OFL_vision_sheet::resize(int x, int y, int w, int h) {
  xmin = x;
  ymin = y;
  // Right and bottom are exclusive: x 10 and w 100 give xmax 110 and a clip 100 wide.
  xmax = x + w;
  ymax = y + h;
}

void OFL_vision_sheet::ofl_line(int x1, int y1, int x2, int y2, int line_colour) {
  SheetClip clip(*this);
  fl_color(static_cast<Fl_Color>(line_colour));
  fl_line(x1, y1, x2, y2);
}

void OFL_vision_sheet::ofl_dash_line(int x1, int y1, int x2, int y2, int line_colour) {
  SheetClip clip(*this);
  fl_color(static_cast<Fl_Color>(line_colour));
  fl_line_style(FL_DASH, 0, nullptr);
  fl_line(x1, y1, x2, y2);
  // Restores solid lines; otherwise every later stroke would stay dashed.
  fl_line_style(FL_SOLID, 0, nullptr);
}

void OFL_vision_sheet::ofl_break_line(int x1, int y1, int x2, int y2, int line_colour) {
  // Each bend sits a quarter of the way along the segment, pushed sideways by half its length,
  // with p and q on opposite sides: (0,0)-(8,0) gives p (2,4) and q (6,-4).
  const Point p{(3 * x1 + x2 + 2 * (y1 - y2)) / 4, (3 * y1 + y2 + 2 * (x2 - x1)) / 4};
  const Point q{(x1 + 3 * x2 + 2 * (y2 - y1)) / 4, (y1 + 3 * y2 + 2 * (x1 - x2)) / 4};
  SheetClip clip(*this);
  fl_color(static_cast<Fl_Color>(line_colour));
  fl_line(x1, y1, p.x, p.y);
  fl_line(p.x, p.y, q.x, q.y);
  fl_line(q.x, q.y, x2, y2);
}

void OFL_vision_sheet::ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int head_length,
                                          double head_angle, int line_colour) {
  Point h1{}, h2{};
  // The head's ends are computed in integers before the clip is pushed; then three strokes meet at
  // (x2, y2).
  arrow_head(x1, y1, x2, y2, static_cast<double>(head_length), head_angle, h1, h2);
  SheetClip clip(*this);
  fl_color(static_cast<Fl_Color>(line_colour));
  fl_line(h1.x, h1.y, x2, y2);
  fl_line(h2.x, h2.y, x2, y2);
  fl_line(x1, y1, x2, y2);
}

void OFL_vision_sheet::ofl_arrowbound(int x1, int y1, int x2, int y2, unsigned fill_colour) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // Screen y grows downward while fl_pie counts degrees counterclockwise, so the start point lies
  // at 180 - alpha and the wedge spans 20 degrees on each side: (0,0)-(100,0) gives 160 to 200,
  // opening left.
  const float alpha = static_cast<float>(std::atan2(y2 - y1, x2 - x1) * 180 / M_PI);
  // The diameter is twice the length, so the radius reaches back to the start point.
  const int d = truncated(2 * length);
  SheetClip clip(*this);
  fl_color(static_cast<Fl_Color>(fill_colour));
  // The circle is centred on the end point, so that the wedge's apex is the arrow's tip.
  fl_pie(x2 - d / 2, y2 - d / 2, d, d, 160 - alpha, 200 - alpha);
  fl_color(FL_BLACK);
}

void OFL_vision_sheet::ofl_rect(int x, int y, int w, int h, unsigned rect_colour) {
  SheetClip clip(*this);
  fl_color(static_cast<Fl_Color>(rect_colour));
  fl_rect(x, y, w, h);
}

void OFL_vision_sheet::ofl_rectf(int x, int y, int w, int h, unsigned rect_colour) {
  SheetClip clip(*this);
  fl_color(static_cast<Fl_Color>(rect_colour));
  fl_rectf(x, y, w, h);
}

void OFL_vision_sheet::ofl_rectbound(int x, int y, int w, int h, unsigned rect_colour) {
  SheetClip clip(*this);
  // The free fl_rectbound outlines in black and leaves black current.
  fl_rectbound(x, y, w, h, static_cast<int>(rect_colour));
}

void OFL_vision_sheet::ofl_circ(int x, int y, int d, unsigned circle_colour) {
  SheetClip clip(*this);
  fl_color(static_cast<Fl_Color>(circle_colour));
  fl_arc(x, y, d, d, 0, 360);
}

void OFL_vision_sheet::ofl_circf(int x, int y, int d, unsigned circle_colour) {
  SheetClip clip(*this);
  fl_circf(x, y, d, circle_colour);
}

void OFL_vision_sheet::ofl_circbound(int x, int y, int d, unsigned circle_colour) {
  SheetClip clip(*this);
  fl_circf(x, y, d, circle_colour);
  // The outline goes after the fill so that it stays visible.
  fl_color(FL_BLACK);
  fl_arc(x, y, d, d, 0, 360);
}

void OFL_vision_sheet::ofl_drw_text(Fl_Align align, int x, int y, int w, int h, unsigned text_colour,
                                    int size, int font, char* text) {
  SheetClip clip(*this);
  draw_text(align, x, y, w, h, text_colour, size, font, text);
}

void OFL_vision_sheet::ofl_drw_String(Fl_Align align, int x, int y, int w, int h,
                                      unsigned text_colour, int size, int font,
                                      const std::string& text) {
  SheetClip clip(*this);
  // The temporary copy lives until the end of the statement, which covers the draw.
  draw_text(align, x, y, w, h, text_colour, size, font, std::unique_ptr<char[]>(Stoa(text)).get());
}

void fl_drw_String(Fl_Align align, int x, int y, int w, int h, unsigned colour, int size, int font,
                   const std::string& text) {
  // There is no sheet guard, so whatever clip is current applies.
  draw_text(align, x, y, w, h, colour, size, font, std::unique_ptr<char[]>(Stoa(text)).get());
}
