/*
 * Checks the drawing helpers fl_rectbound, fl_circf, fl_ovalf and fl_line by drawing on a shown
 * window and reading back chosen pixels. Each case pairs a label, a draw function and probes that
 * name the colour expected at a point. The one test repaints the canvas before each case, so
 * earlier drawings never reach later probes. Some cases follow a helper with fl_rectf, which takes
 * no colour, to show which colour the helper left current.
 */
#include <gtest/gtest.h>

#include "formspp.h"
#include "shown_window.h"

#include <FL/fl_draw.H>
#include <functional>
#include <vector>

namespace {

using testsupport::rgb_of;
using testsupport::ShownWindow;

// Probes that expect this colour check that a helper did not touch the pixel.
const Fl_Color canvas = FL_WHITE;

struct Probe {
  int x, y;
  Fl_Color expected;
};

struct DrawingCase {
  const char* label;
  std::function<void()> draw;
  std::vector<Probe> probes;
};

const std::vector<DrawingCase>& drawing_cases() {
  // Built once on first call. Worked bounds: fl_rectbound(10, 10, 10, 8) covers x 10..19 and y
  // 10..17, so (20, 12) and (12, 18) stay canvas. fl_circf(10, 20, 8) fits a disc into the square
  // 10..17 with its centre near (14, 24).
  static const std::vector<DrawingCase> cases = {
      {"rectbound fills inside and outlines the outermost pixels in black",
       [] { fl_rectbound(10, 10, 10, 8, FL_RED); },
       {{12, 12, FL_RED}, {17, 15, FL_RED}, {10, 10, FL_BLACK}, {19, 17, FL_BLACK},
        {15, 17, FL_BLACK}, {20, 12, canvas}, {12, 18, canvas}}},
      {"rectbound through references draws the same box",
       [] {
         // Variables rather than literals, so that the overload taking references is the one
         // called.
         int x = 10, y = 10, w = 10, h = 8;
         unsigned colour = FL_RED;
         fl_rectbound(x, y, w, h, colour);
       },
       {{12, 12, FL_RED}, {10, 10, FL_BLACK}, {19, 17, FL_BLACK}, {20, 12, canvas}}},
      {"rectbound in black is a solid black box",
       [] { fl_rectbound(10, 10, 10, 8, FL_BLACK); },
       {{14, 13, FL_BLACK}, {10, 10, FL_BLACK}}},
      {"rectbound without width or height draws nothing",
       [] {
         // Zero width here and negative height on the next line; probes at both corners check that
         // neither draws.
         fl_rectbound(10, 10, 0, 8, FL_RED);
         fl_rectbound(30, 10, 8, -1, FL_RED);
       },
       {{10, 10, canvas}, {10, 14, canvas}, {30, 10, canvas}, {33, 9, canvas}}},
      {"circf takes the corner of its square and a diameter",
       [] { fl_circf(10, 20, 8, FL_RED); },
       {{14, 24, FL_RED}, {13, 23, FL_RED}, {10, 20, canvas}, {17, 27, canvas},
        {18, 24, canvas}, {14, 28, canvas}, {9, 24, canvas}, {14, 19, canvas}}},
      {"circf with an int colour draws the same disc",
       [] { fl_circf(10, 20, 8, static_cast<int>(FL_RED)); },
       {{14, 24, FL_RED}, {10, 20, canvas}, {18, 24, canvas}}},
      {"ovalf fills the ellipse inscribed in its box",
       [] { fl_ovalf(10, 40, 30, 10, FL_BLUE); },
       {{25, 45, FL_BLUE}, {12, 45, FL_BLUE}, {10, 40, canvas}, {25, 51, canvas},
        {41, 45, canvas}}},
      {"ovalf with an int colour draws the same ellipse",
       [] { fl_ovalf(10, 40, 30, 10, static_cast<int>(FL_BLUE)); },
       {{25, 45, FL_BLUE}, {10, 40, canvas}}},
      {"line draws between its ends in its colour",
       [] { fl_line(5, 60, 25, 60, FL_GREEN); },
       {{5, 60, FL_GREEN}, {15, 60, FL_GREEN}, {25, 60, FL_GREEN}, {15, 61, canvas},
        {27, 60, canvas}}},
      {"line through a colour reference draws the same line",
       [] {
         // A plain call with an unsigned variable is ambiguous between the two
         // overloads, so the reference one is named through its type.
         unsigned colour = FL_GREEN;
         // Assigning to a pointer of this exact type selects the overload taking unsigned& out of
         // fl_line's overloads.
         void (*line_through_reference)(int, int, int, int, unsigned&) = fl_line;
         line_through_reference(5, 60, 25, 60, colour);
       },
       {{15, 60, FL_GREEN}, {15, 61, canvas}}},
      {"rectbound leaves black as the current colour",
       [] {
         fl_rectbound(60, 10, 4, 4, FL_RED);
         // fl_rectf draws in the current colour, so its pixel shows the colour fl_rectbound left
         // behind.
         fl_rectf(70, 10, 4, 4);
       },
       {{71, 11, FL_BLACK}}},
      {"line leaves its colour current",
       [] {
         fl_line(60, 30, 65, 30, FL_GREEN);
         fl_rectf(70, 30, 4, 4);
       },
       {{71, 31, FL_GREEN}}},
      {"circf leaves its colour current",
       [] {
         fl_circf(60, 50, 6, FL_BLUE);
         fl_rectf(70, 50, 4, 4);
       },
       {{71, 51, FL_BLUE}}},
  };
  return cases;
}

TEST(DrawingHelpers, PaintExactlyTheirPixelsAndLeaveTheirColourCurrent) {
  ShownWindow shown(120, 80);
  for (const DrawingCase& c : drawing_cases()) {
    // Each case starts from a canvas painted white all over.
    shown.paint(canvas);
    c.draw();
    for (const Probe& p : c.probes) {
      // rgb_of turns the colour index into the value that pixel() reads back.
      EXPECT_EQ(shown.pixel(p.x, p.y), rgb_of(p.expected))
          << c.label << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

}  // namespace
