/*
 * Checks pixel by pixel what parts, jacks, belts, the rotating plate and the registry's debug
 * cross paint in a shown window. Each case first fills the window with canvas, which differs from
 * the parts' background colour. A probe that reads canvas therefore shows a pixel the code never
 * touched, while background shows a pixel it erased. Parts take the exact rounding of their moves:
 * draw and the new place round, while some erase strips truncate.
 */
#include <gtest/gtest.h>

#include "part_builder.h"
#include "pixel_probes.h"
#include "shown_window.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

using objects_test::background;
using objects_test::canvas;
using objects_test::expect_pixels;
using objects_test::make_part;
using objects_test::Probe;
using objects_test::Rect;
using testsupport::rgb_of;
using testsupport::ShownWindow;

// obstacle is registered so that it can refuse a move, but it is never drawn, so its area reads
// canvas. act returns the move's result: 0 when accepted, 1 when refused.
struct MoveCase {
  const char* label;
  Rect part;
  std::optional<Rect> obstacle;  // registered, never drawn
  std::function<int(movepart&)> act;
  int expected_result;
  std::vector<Probe> probes;
};

// Draws the part before moving it, so the erased strips show as background against the part's red.
int draw_then(movepart& part, const std::function<int()>& move) {
  part.draw();
  return move();
}

const std::vector<MoveCase>& move_cases() {
  // Worked cases. A 5-wide part at 10.5 draws at columns 11 to 15. A right move by 2 from 20
  // erases 19 to 21 and paints 22 to 31. A left move by 2 paints 18 to 27 and erases 28 to 30. A
  // down step of 0.2 from 20.4 rounds to no row yet still erases row 20. A move up by 1.5 paints
  // from row 19 and erases only row 29. The refused placement at (95, 95) would overlap the
  // obstacle at 100.
  static const std::vector<MoveCase> cases = {
      {"draw rounds an offset of 10.5 to column 11", {10.5, 20, 5, 5}, std::nullopt,
       [](movepart& p) { return draw_then(p, [] { return 0; }); }, 0,
       {{10, 22, canvas}, {11, 22, FL_RED}, {15, 22, FL_RED}, {16, 22, canvas}}},
      {"absmoveredraw erases from the truncated column 10", {10.5, 20, 5, 5}, std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.absmoveredraw(100, 100); }); }, 0,
       {{10, 22, background}, {14, 22, background}, {15, 22, FL_RED}, {100, 100, FL_RED},
        {104, 104, FL_RED}, {105, 102, canvas}}},
      {"right move erases from one pixel before", {20, 20, 10, 10}, std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.moveredraw(2, 0); }); }, 0,
       {{18, 25, canvas}, {19, 25, background}, {21, 25, background}, {22, 25, FL_RED},
        {31, 25, FL_RED}, {32, 25, canvas}}},
      {"left move erases from the new right edge, one pixel wider", {20, 20, 10, 10},
       std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.moveredraw(-2, 0); }); }, 0,
       {{17, 25, canvas}, {18, 25, FL_RED}, {27, 25, FL_RED}, {28, 25, background},
        {30, 25, background}, {31, 25, canvas}}},
      {"down move erases from the old top", {20, 20, 10, 10}, std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.moveredraw(0, 2); }); }, 0,
       {{25, 19, canvas}, {25, 20, background}, {25, 21, background}, {25, 22, FL_RED},
        {25, 31, FL_RED}, {25, 32, canvas}}},
      {"down strip is one row more than the rounded step", {20, 20.4, 10, 10}, std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.moveredraw(0, 0.2); }); }, 0,
       {{25, 19, canvas}, {25, 20, background}, {25, 21, FL_RED}, {25, 30, FL_RED},
        {25, 31, canvas}}},
      {"up move erases exactly the vacated rows", {20, 20, 10, 10}, std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.moveredraw(0, -2); }); }, 0,
       {{25, 17, canvas}, {25, 18, FL_RED}, {25, 27, FL_RED}, {25, 28, background},
        {25, 29, background}, {25, 30, canvas}}},
      {"upward strip takes the truncated step, no extra row", {20, 20, 10, 10}, std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.moveredraw(0, -1.5); }); }, 0,
       {{25, 18, canvas}, {25, 19, FL_RED}, {25, 28, FL_RED}, {25, 29, background},
        {25, 30, canvas}}},
      {"half-pixel move rounds the strip and the new place", {20, 20, 10, 10}, std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.moveredraw(0.5, 0); }); }, 0,
       {{18, 25, canvas}, {19, 25, background}, {20, 25, background}, {21, 25, FL_RED},
        {30, 25, FL_RED}, {31, 25, canvas}}},
      {"refused move paints nothing", {20, 20, 10, 10}, Rect{30, 20, 5, 10},
       [](movepart& p) { return draw_then(p, [&] { return p.moveredraw(2, 0); }); }, 1,
       {{19, 25, canvas}, {20, 25, FL_RED}, {29, 25, FL_RED}, {30, 25, canvas}}},
      {"absmoveredraw paints at the truncated place", {20, 20, 10, 10}, std::nullopt,
       [](movepart& p) { return draw_then(p, [&] { return p.absmoveredraw(100.5, 100.5); }); },
       0, {{100, 100, FL_RED}, {109, 109, FL_RED}, {110, 105, canvas}, {105, 110, canvas}}},
      {"refused absmoveredraw repaints at the old place", {20, 20, 10, 10},
       Rect{100, 100, 10, 10},
       [](movepart& p) { return draw_then(p, [&] { return p.absmoveredraw(95, 95); }); }, 1,
       {{20, 25, FL_RED}, {29, 29, FL_RED}, {97, 97, canvas}, {30, 25, canvas}}},
      {"undraw paints the rounded place in the background", {10.5, 20, 5, 5}, std::nullopt,
       [](movepart& p) {
         // No move is involved here: the part is drawn and then undrawn, and 0 stands as the
         // result.
         p.draw();
         p.undraw();
         return 0;
       },
       0, {{10, 22, canvas}, {11, 22, background}, {15, 22, background}}},
  };
  return cases;
}

// Each case gets a fresh registry, so earlier parts and obstacles cannot refuse its moves. Parts
// are declared after the registry and are destroyed before it at the end of each iteration.
TEST(MovepartDrawing, RepaintsOnlyTheVacatedStripsAndTheNewPlace) {
  ShownWindow shown(300, 200);
  for (const MoveCase& c : move_cases()) {
    shown.paint(canvas);
    movepart_manager registry;
    auto part = make_part(registry, c.part, shown.get(), FL_RED, background);
    std::unique_ptr<movepart> obstacle;
    if (c.obstacle) obstacle = make_part(registry, *c.obstacle);
    EXPECT_EQ(c.act(*part), c.expected_result) << c.label;
    expect_pixels(shown, c.probes, c.label);
  }
}

// The carrier is at 20..29 and the carried part at 30..34. A move of 3 paints them at 23..32 and
// 33..37 and erases column 22. Undraw and destruction of the carrier are both expected to leave
// background where the two parts were.
TEST(MovepartDrawing, CarriedPartIsDrawnErasedAndMovedWithItsCarrier) {
  ShownWindow shown(300, 200);
  shown.paint(canvas);
  movepart_manager registry;
  auto carrier = make_part(registry, {20, 20, 10, 10}, shown.get(), FL_RED, background);
  // The carried part is allocated here and handed to link; after this, the test reaches it only
  // through part_have_link.
  carrier->link(new movepart(registry, shown.get(), background));
  carrier->part_have_link()->add(30, 20, 5, 10, FL_BLUE);
  carrier->draw();
  expect_pixels(shown, {{25, 25, FL_RED}, {32, 25, FL_BLUE}}, "drawn");
  ASSERT_EQ(carrier->moveredraw(3, 0), 0);
  expect_pixels(shown, {{22, 25, background}, {23, 25, FL_RED}, {33, 25, FL_BLUE},
                        {37, 25, FL_BLUE}, {38, 25, canvas}}, "moved");
  carrier->undraw();
  expect_pixels(shown, {{25, 25, background}, {35, 25, background}}, "erased");
  carrier->draw();
  carrier.reset();
  expect_pixels(shown, {{25, 25, background}, {35, 25, background}}, "destroyed");
}

struct JackCase {
  const char* label;
  std::optional<Rect> obstacle;
  std::vector<Probe> probes;
};

// rdjack at (20, 50): body 40 x 20 from x = 20, rod 30 x 6 from the piston, head at
// the rod's end, position 10 so the piston is at column 30 and the head at 60.
TEST(JackDrawing, BlockedHeadLeavesRodAndPistonAtThePreviousPosition) {
  // In the blocked case the head cannot pass 70, so the jack stays at position 10: the piston
  // stays black at 30, the rod ends at 59 and the head at 60..69. In the free case everything
  // shifts one column: piston at 31, rod to 60, head at 61..70.
  const JackCase cases[] = {
      {"blocked by a part against the head", Rect{70, 52, 10, 16},
       {{30, 52, FL_BLACK}, {31, 52, FL_BLUE}, {45, 59, FL_BLACK}, {59, 59, FL_BLACK},
        {60, 55, FL_GREEN}, {69, 55, FL_GREEN}, {70, 55, canvas}}},
      {"free to extend", std::nullopt,
       {{30, 52, FL_BLUE}, {31, 52, FL_BLACK}, {60, 59, FL_BLACK}, {61, 55, FL_GREEN},
        {70, 55, FL_GREEN}, {71, 55, canvas}}},
  };
  ShownWindow shown(300, 200);
  for (const JackCase& c : cases) {
    shown.paint(canvas);
    movepart_manager registry;
    auto head = make_part(registry, {60, 52, 10, 16}, shown.get(), FL_GREEN, background);
    std::unique_ptr<movepart> obstacle;
    if (c.obstacle) obstacle = make_part(registry, *c.obstacle);
    // The first draw paints the jack at position 10. react then advances it one step, and the
    // second draw moves the head and repaints the rod and piston.
    rdjack jack(shown.get(), 20, 50, 40, 20, 30, 6, 1.0, 1.0, head.get(), 10);
    jack.draw();
    jack.activate_out();
    jack.react();
    jack.draw();
    expect_pixels(shown, c.probes, c.label);
  }
}

// Drawing again at the same anchor leaves (170, 30) as canvas, so nothing is erased. A new anchor
// is expected to wipe the old body and rod in background, to paint the body at 200, and to leave
// the head painted at (160, 42).
TEST(JackDrawing, NewAnchorErasesTheOldBodyAndRodFirst) {
  ShownWindow shown(300, 200);
  shown.paint(canvas);
  movepart_manager registry;
  // bdjack at (150, 20): body 20 x 30, rod 4 x 20 from the piston, head at its end.
  auto head = make_part(registry, {150, 40, 20, 5}, shown.get(), FL_GREEN, background);
  bdjack jack(shown.get(), 150, 20, 30, 20, 20, 4, 1.0, 1.0, head.get(), 0);
  jack.draw();
  jack.draw(150, 20);
  expect_pixels(shown, {{170, 30, canvas}, {153, 25, FL_BLUE}}, "same anchor only redraws");
  jack.draw(200, 20);
  expect_pixels(shown, {{160, 25, background}, {170, 50, background}, {171, 30, canvas},
                        {205, 25, FL_BLUE}, {160, 42, FL_GREEN}},
                "moved anchor");
}

// With pi as 3.1415, sin of 90 degrees falls just short of 1, so 40 times it is 39.99... and the
// head's top lands at 100 + 39 = 139. One commanded step adds 45 degrees.
TEST(JackDrawing, RotaryJackAtNinetyDegreesPutsTheHeadThirtyNinePixelsDown) {
  ShownWindow shown(300, 200);
  shown.paint(canvas);
  movepart_manager registry;
  auto head = make_part(registry, {0, 0, 6, 6}, shown.get(), FL_MAGENTA, background);
  hrdjack jack(shown.get(), 200, 100, 10, 0, 40, 45.0, 1.0, head.get(), 90);
  jack.draw();
  expect_pixels(shown, {{203, 139, FL_MAGENTA}, {203, 144, FL_MAGENTA}, {203, 145, canvas},
                        {203, 138, canvas}, {200, 120, FL_BLACK}, {205, 105, FL_BLUE}},
                "at 90 degrees");
  // A quarter of a half turn on: the old arm is wiped in the head's background and the
  // new one runs diagonally down-left to the head at (172, 128).
  jack.activate_out();
  jack.react();
  jack.draw();
  expect_pixels(shown, {{200, 130, background}, {203, 141, background}, {186, 114, FL_BLACK},
                        {172, 128, FL_MAGENTA}, {177, 133, FL_MAGENTA}},
                "turned to 135 degrees");
}

// Five commanded steps put the mark at column 20 + 5 = 25. behind and front queue against the
// obstacle at 80 and stay at 60..79. The free part moves from 120 to 125.
TEST(BeltDrawing, MarkTravelsWhilePartsQueueAgainstAnObstacle) {
  ShownWindow shown(300, 200);
  shown.paint(canvas);
  movepart_manager registry;
  hbelt belt(shown.get(), 20, 120, 145, 40, 1.0);
  auto behind = make_part(registry, {60, 130, 10, 10}, shown.get(), FL_GREEN, background);
  auto front = make_part(registry, {70, 130, 10, 10}, shown.get(), FL_GREEN, background);
  auto obstacle = make_part(registry, {80, 125, 5, 30}, shown.get(), FL_BLUE, background);
  auto free_part = make_part(registry, {120, 130, 10, 10}, shown.get(), FL_MAGENTA, background);
  for (movepart* p : {behind.get(), front.get(), free_part.get()}) belt.add_ppart(p);
  belt.draw();
  for (int step = 0; step < 5; ++step) {
    belt.activate();
    belt.react();
    belt.draw();
  }
  expect_pixels(shown, {{25, 122, FL_BLACK}, {25, 158, FL_BLACK}, {25, 159, FL_BLACK},
                        {25, 160, canvas}, {24, 122, FL_RED}, {26, 122, FL_RED}},
                "mark");
  expect_pixels(shown, {{60, 135, FL_GREEN}, {79, 135, FL_GREEN}, {59, 135, FL_RED}},
                "queue");
  // The belt is painted before its parts move, so the strip a part erases behind it
  // shows the background until the next step.
  expect_pixels(shown, {{122, 135, FL_RED}, {123, 135, background}, {124, 135, background},
                        {125, 135, FL_MAGENTA}, {134, 135, FL_MAGENTA}, {135, 135, FL_RED}},
                "free part");
  // redraw() draws the mark one pixel longer, past the belt's last row.
  belt.activate();
  belt.react();
  belt.redraw();
  expect_pixels(shown, {{26, 122, FL_BLACK}, {26, 160, FL_BLACK}, {26, 161, canvas}},
                "mark after redraw");
}

}  // namespace

namespace {

// The part covers 100 to 105 in the registry's test, so (105, 105) is busy. Each debug cross spans
// 50 pixels on every side of the tested pixel, and the cross at (200, 50) is clipped at the
// window's top row.
TEST(RegistryDrawing, DebugCrossIsCentredOnTheTestedPixel) {
  ShownWindow shown(300, 200);
  shown.paint(canvas);
  movepart_manager registry;
  auto part = make_part(registry, {100, 100, 5, 5});
  // Makes the shown window current so that the debug crosses are drawn into it.
  shown.window().make_current();
  EXPECT_EQ(registry.busy_position_debug(105, 105), 1);
  EXPECT_EQ(registry.busy_position_debug(200, 50), 0);
  expect_pixels(shown, {{55, 105, FL_BLACK}, {155, 105, FL_BLACK}, {156, 105, canvas},
                        {105, 55, FL_BLACK}, {105, 155, FL_BLACK}, {105, 156, canvas},
                        {54, 105, canvas}, {200, 0, FL_BLACK}, {250, 50, FL_BLACK}},
                "debug crosses");
}

// The disc's box starts at the anchor (100, 50), so the anchor pixel itself reads canvas, while
// (130, 80) inside the disc is white and (161, 80) lies outside it.
TEST(BeltDrawing, PlateIsADiscFromItsAnchorCornerWithARadiusLineFromTheAnchor) {
  ShownWindow shown(300, 200);
  shown.paint(canvas);
  rbelt plate(shown.get(), 100, 50, 60, 0, 90);
  plate.draw();
  expect_pixels(shown, {{130, 80, FL_WHITE}, {100, 50, canvas}, {161, 80, canvas}}, "plate");
  plate.activate();
  plate.react();
  plate.redraw();
  // At 90 degrees the line runs down from the anchor, 59 pixels long with pi as 3.1415.
  expect_pixels(shown, {{100, 80, FL_BLACK}, {100, 109, FL_BLACK}, {100, 110, canvas}},
                "radius line");
}

}  // namespace
