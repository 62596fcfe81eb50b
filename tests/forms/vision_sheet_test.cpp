/*
 * Tests OFL_vision_sheet drawing primitives on a shown 220 by 220 window painted white, probing
 * single pixels for their expected colour. expect_cases repaints the canvas and builds a fresh
 * sheet for each case, so no clip or colour carries over between cases. define gives the sheet a
 * clip rectangle, while a new sheet or one resized to zero width or height draws unclipped. The
 * tests also fix the exact head points of arrows, the wedge of arrowbound, the square that circles
 * take, and the colour and clip state each primitive leaves behind.
 */
#include <gtest/gtest.h>

#include "forms_fixture.h"
#include "formspp.h"
#include "shown_window.h"

#include <FL/fl_draw.H>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::rgb_of;
using testsupport::ShownWindow;

// Probes that expect canvas assert that nothing was drawn there.
const Fl_Color canvas = FL_WHITE;

struct Probe {
  int x, y;
  Fl_Color expected;
};

struct SheetCase {
  const char* label;
  std::function<void(OFL_vision_sheet&)> draw;
  std::vector<Probe> probes;
};

class VisionSheet : public ::testing::Test {
 protected:
  void SetUp() override { formstest::initialise_forms_toolkit(); }

  // Every case starts from a white canvas and a new sheet, so probes only see that case's drawing.
  void expect_cases(const std::vector<SheetCase>& cases) {
    for (const SheetCase& c : cases) {
      shown.paint(canvas);
      OFL_vision_sheet sheet;
      c.draw(sheet);
      for (const Probe& p : c.probes)
        EXPECT_EQ(shown.pixel(p.x, p.y), rgb_of(p.expected)) << c.label << " at (" << p.x << ", " << p.y << ")";
    }
  }
  // Whether any pixel of row y between x0 and x1 (excluded) differs from the canvas.
  bool drawn_in_row(int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (shown.pixel(x, y) != rgb_of(canvas)) return true;
    return false;
  }

  // Every probe and row scan reads this window, so coordinates must stay below 220.
  ShownWindow shown{220, 220};
};

TEST_F(VisionSheet, ClipsToItsRectangleUnlessItIsEmpty) {
  expect_cases({
      {"a new sheet does not clip", [](OFL_vision_sheet& s) { s.ofl_line(0, 0, 200, 200, FL_RED); },
       {{5, 5, FL_RED}, {100, 100, FL_RED}}},
      {"a defined sheet clips",
       [](OFL_vision_sheet& s) {
         // Clips to x 10 to 109 and y 10 to 59, so the diagonal shows at (59, 59) but not at (60,
         // 60).
         s.define(10, 10, 100, 50, FL_BLACK);
         s.ofl_line(0, 0, 200, 200, FL_RED);
       },
       {{5, 5, canvas}, {9, 9, canvas}, {10, 10, FL_RED}, {30, 30, FL_RED}, {59, 59, FL_RED},
        {60, 60, canvas}, {100, 100, canvas}}},
      {"a zero width turns clipping off",
       [](OFL_vision_sheet& s) {
         s.define(10, 10, 100, 50, FL_BLACK);
         // A zero width in resize turns clipping off even after define.
         s.resize(10, 10, 0, 50);
         s.ofl_line(0, 0, 200, 200, FL_RED);
       },
       {{5, 5, FL_RED}, {100, 100, FL_RED}}},
      {"a zero height turns clipping off",
       [](OFL_vision_sheet& s) {
         s.define(10, 10, 100, 50, FL_BLACK);
         s.resize(10, 10, 100, 0);
         s.ofl_line(0, 0, 200, 200, FL_RED);
       },
       {{5, 5, FL_RED}, {100, 100, FL_RED}}},
      {"filled shapes clip too",
       [](OFL_vision_sheet& s) {
         // The clip covers 20 to 49 on both axes, so (19, 30), (50, 30) and (30, 50) stay white.
         s.define(20, 20, 30, 30, FL_BLACK);
         s.ofl_rectf(0, 0, 100, 100, FL_BLUE);
       },
       {{19, 30, canvas}, {20, 20, FL_BLUE}, {49, 49, FL_BLUE}, {50, 30, canvas}, {30, 50, canvas}}},
  });
  OFL_vision_sheet sheet;
  // xmax and ymax are the exclusive ends: 1 + 3 = 4 and 2 + 4 = 6.
  sheet.define(1, 2, 3, 4, FL_RED);
  EXPECT_EQ(sheet.xmax, 4);
  EXPECT_EQ(sheet.ymax, 6);
  EXPECT_EQ(sheet.colour, static_cast<int>(FL_RED));
}

// Each head point is drawn where truncation puts it, and not where rounding would.
TEST_F(VisionSheet, BreakLinesAndArrowHeadsEndOnTheirComputedPoints) {
  const double pi = std::acos(-1.0);
  // For the right arrow from (150, 50), 10 cos 0.5 = 8.78 truncates to 8 and 10 sin 0.5 = 4.79 to
  // 4, giving (142, 46) and (142, 54); rounding would land on 141 and 45 or 55, which stay white.
  // The diagonal heads likewise land on (148, 141), not (147, 140).
  expect_cases({
      {"break line zigzags through its quarter points",
       [](OFL_vision_sheet& s) { s.ofl_break_line(10, 30, 18, 30, FL_RED); },
       {{10, 30, FL_RED}, {12, 34, FL_RED}, {14, 30, FL_RED}, {16, 26, FL_RED}, {18, 30, FL_RED},
        {14, 34, canvas}, {14, 26, canvas}}},
      {"arrow to the right",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(50, 50, 150, 50, 10, 0.5, FL_RED); },
       {{142, 46, FL_RED}, {142, 54, FL_RED}, {141, 45, canvas}, {141, 55, canvas}, {100, 50, FL_RED}}},
      {"arrow downwards",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(50, 50, 50, 150, 10, 0.5, FL_RED); },
       {{46, 142, FL_RED}, {54, 142, FL_RED}, {45, 141, canvas}, {55, 141, canvas}, {50, 100, FL_RED}}},
      {"arrow down to the right",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(50, 50, 150, 150, 10, 0.5, FL_RED); },
       {{141, 148, FL_RED}, {148, 141, FL_RED}, {140, 147, canvas}, {147, 140, canvas}}},
      {"arrow up to the left",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(150, 150, 50, 50, 10, 0.5, FL_RED); },
       {{59, 52, FL_RED}, {52, 59, FL_RED}, {60, 53, canvas}, {53, 60, canvas}}},
      {"arrow to the left",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(150, 50, 50, 50, 10, 0.5, FL_RED); },
       {{58, 46, FL_RED}, {58, 54, FL_RED}, {59, 45, canvas}, {59, 55, canvas}}},
      {"half-angle of 30 degrees: 10 sin 30 is just below 5 and gives 4",
       [pi](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(50, 50, 50, 150, 10, pi / 6, FL_RED); },
       {{46, 142, FL_RED}, {54, 142, FL_RED}, {45, 142, canvas}, {55, 142, canvas}}},
  });
}

// The wedge's apex is the end point: it is centred there and opens back towards the start.
TEST_F(VisionSheet, ArrowboundFillsAWedgeFromTheEndPointBackToTheStart) {
  // The apex is the end point: pointing right, the wedge reaches x 145 but not 155, and at x 100
  // it spans y 110 but not 125.
  expect_cases({
      {"wedge pointing right",
       [](OFL_vision_sheet& s) { s.ofl_arrowbound(50, 100, 150, 100, FL_BLUE); },
       {{145, 100, FL_BLUE}, {100, 100, FL_BLUE}, {60, 100, FL_BLUE}, {100, 110, FL_BLUE},
        {155, 100, canvas}, {100, 125, canvas}, {140, 90, canvas}, {45, 100, canvas}}},
      {"wedge pointing up",
       [](OFL_vision_sheet& s) { s.ofl_arrowbound(100, 150, 100, 50, FL_BLUE); },
       {{100, 55, FL_BLUE}, {100, 140, FL_BLUE}, {110, 100, FL_BLUE}, {100, 45, canvas}, {125, 100, canvas}}},
  });
}

TEST_F(VisionSheet, EveryPrimitiveLeavesItsColourCurrentAndTheClipUndone) {
  struct ColourCase {
    const char* label;
    std::function<void(OFL_vision_sheet&)> draw;
    Fl_Color current;
  };
  char text[] = "Tx";
  // Outlined "bound" shapes leave black current, the colour of their outline, while every other
  // primitive leaves its own colour current.
  const std::vector<ColourCase> cases = {
      {"line", [](OFL_vision_sheet& s) { s.ofl_line(10, 10, 20, 20, FL_RED); }, FL_RED},
      {"dash line", [](OFL_vision_sheet& s) { s.ofl_dash_line(10, 10, 60, 10, FL_RED); }, FL_RED},
      {"break line", [](OFL_vision_sheet& s) { s.ofl_break_line(10, 30, 50, 30, FL_RED); }, FL_RED},
      {"arrow line", [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(10, 10, 60, 60, 8, 0.4, FL_RED); }, FL_RED},
      {"arrowbound", [](OFL_vision_sheet& s) { s.ofl_arrowbound(10, 10, 60, 60, FL_RED); }, FL_BLACK},
      {"rect", [](OFL_vision_sheet& s) { s.ofl_rect(10, 10, 20, 20, FL_RED); }, FL_RED},
      {"rectf", [](OFL_vision_sheet& s) { s.ofl_rectf(10, 10, 20, 20, FL_RED); }, FL_RED},
      {"rectbound", [](OFL_vision_sheet& s) { s.ofl_rectbound(10, 10, 20, 20, FL_RED); }, FL_BLACK},
      {"circ", [](OFL_vision_sheet& s) { s.ofl_circ(10, 10, 20, FL_RED); }, FL_RED},
      {"circf", [](OFL_vision_sheet& s) { s.ofl_circf(10, 10, 20, FL_RED); }, FL_RED},
      {"circbound", [](OFL_vision_sheet& s) { s.ofl_circbound(10, 10, 20, FL_RED); }, FL_BLACK},
      {"text", [&](OFL_vision_sheet& s) { s.ofl_drw_text(FL_ALIGN_LEFT, 10, 10, 50, 20, FL_RED, 12, FL_HELVETICA, text); }, FL_RED},
      {"string", [](OFL_vision_sheet& s) { s.ofl_drw_String(FL_ALIGN_LEFT, 10, 10, 50, 20, FL_RED, 12, FL_HELVETICA, "5%d"); }, FL_RED},
      {"free string", [](OFL_vision_sheet&) { fl_drw_String(FL_ALIGN_LEFT, 10, 10, 50, 20, FL_RED, 12, FL_HELVETICA, "5%d"); }, FL_RED},
  };
  for (const ColourCase& c : cases) {
    shown.paint(canvas);
    OFL_vision_sheet sheet;
    sheet.define(0, 0, 100, 100, FL_BLACK);
    c.draw(sheet);
    // fl_rectf uses whatever colour is current, and (200, 200) lies outside the sheet's 0 to 99
    // clip, so the pixel shows that colour only if the clip was undone.
    fl_rectf(200, 200, 5, 5);  // outside the sheet: drawn only once its clip is undone
    EXPECT_EQ(shown.pixel(202, 202), rgb_of(c.current)) << c.label;
  }
}

TEST_F(VisionSheet, CirclesTakeTheCornerOfTheirSquare) {
  // x and y are the top-left corner of the diameter square, so ofl_circ(20, 20, 40) passes through
  // (20, 40) and (40, 20) with its centre at (40, 40).
  expect_cases({
      {"outline", [](OFL_vision_sheet& s) { s.ofl_circ(20, 20, 40, FL_RED); },
       {{40, 40, canvas}, {20, 40, FL_RED}, {40, 20, FL_RED}, {19, 40, canvas}}},
      {"disc", [](OFL_vision_sheet& s) { s.ofl_circf(20, 20, 40, FL_RED); },
       {{40, 40, FL_RED}, {21, 21, canvas}, {61, 40, canvas}}},
      {"disc with a black outline", [](OFL_vision_sheet& s) { s.ofl_circbound(20, 20, 40, FL_RED); },
       {{40, 40, FL_RED}, {20, 40, FL_BLACK}, {40, 59, FL_BLACK}}},
      {"box with a black outline", [](OFL_vision_sheet& s) { s.ofl_rectbound(20, 20, 10, 10, FL_RED); },
       {{25, 25, FL_RED}, {20, 20, FL_BLACK}, {29, 29, FL_BLACK}, {30, 30, canvas}}},
  });
}

TEST_F(VisionSheet, TextIsClippedOnASheetAndNotWithoutOne) {
  shown.paint(canvas);
  OFL_vision_sheet sheet;
  // The sheet is 40 wide, so row 25 of the text may show ink only in x 0 to 39.
  sheet.define(0, 0, 40, 220, FL_BLACK);
  sheet.ofl_drw_String(FL_ALIGN_LEFT | FL_ALIGN_INSIDE, 10, 10, 200, 30, FL_BLACK, 24, FL_HELVETICA, "MMMMMMMM");
  EXPECT_TRUE(drawn_in_row(25, 0, 40));
  EXPECT_FALSE(drawn_in_row(25, 40, 220));

  shown.paint(canvas);
  // The free function draws without any sheet clip, so the same text reaches past x 40.
  fl_drw_String(FL_ALIGN_LEFT | FL_ALIGN_INSIDE, 10, 10, 200, 30, FL_BLACK, 24, FL_HELVETICA, "MMMMMMMM");
  EXPECT_TRUE(drawn_in_row(25, 40, 220));
}

}  // namespace
