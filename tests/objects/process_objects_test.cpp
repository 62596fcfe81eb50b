// The objects of other installations drawn into a shown window and read back.
#include <gtest/gtest.h>

#include "part_builder.h"
#include "pixel_probes.h"
#include "shown_window.h"

#include <FL/fl_draw.H>
#include <cmath>
#include <functional>
#include <memory>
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

// Pi over two radians, the angle by which the trapdoor tests open their flap.
const double quarter_turn = std::acos(0.0);

// A wagon of width 40 and wheel size 20 whose rail runs from 100 to 300, at height 100:
// body rows 85 to 104, wheels of diameter 10 in rows 110 to 119, and an erase strip
// over rows 80 to 119.
cookwagon wagon_at(ShownWindow& shown, int x, double speed, movepart* load = nullptr) {
  return cookwagon(shown.get(), x, 100, 40, 20, speed, 100, 300, load, background);
}

// Seven pixels per step from 270: the first react() reaches 277, the second would reach 284 but is
// held at 280, where the body's last column is 299, just before the rail end at 300.
TEST(WagonDrawing, RunsSevenPixelsAndStopsExactlyOnTheRightLimit) {
  ShownWindow shown(400, 300);
  shown.paint(canvas);
  cookwagon w = wagon_at(shown, 270, 7.0);
  w.load();
  w.right();
  // react() answers 1 for a step that moved the wagon.
  EXPECT_EQ(w.react(), 1);
  w.draw();
  // At 277: body from column 257, wheels from columns 267 and 277; the strip of
  // columns 250 to 256 and the wheels at 270 erased.
  expect_pixels(shown, {{250, 82, background}, {256, 95, background}, {250, 119, background},
                        {250, 120, canvas}, {249, 95, canvas},
                        {257, 95, FL_BLACK}, {296, 95, FL_BLACK}, {297, 95, canvas},
                        {252, 86, background}, {301, 86, background}, {302, 86, canvas},
                        {271, 114, FL_BLACK}, {281, 114, FL_BLACK}, {262, 114, background}},
                "at 277");
  // Not yet on the stop after the first step, although 280 is only three pixels away.
  EXPECT_EQ(w.right_stop(), 0);
  EXPECT_EQ(w.react(), 1);
  EXPECT_EQ(w.right_stop(), 1);
  EXPECT_EQ(w.left_stop(), 0);
  // Resting on its stop the wagon no longer moves, so react() answers 0 and the next draw leaves
  // the body at columns 260 to 299.
  EXPECT_EQ(w.react(), 0);
  w.draw();
  expect_pixels(shown, {{259, 95, FL_BLACK}, {260, 95, FL_BLACK}, {299, 95, FL_BLACK},
                        {300, 95, canvas}},
                "held at 280");
}

// Half a pixel per step: the body moves one column every second step, and that column
// is erased, whichever way the wagon runs.
TEST(WagonDrawing, SlowWagonLeavesNoTrail) {
  // direction points to a member of wagon; it is called on a cookwagon through .* because
  // cookwagon has wagon's right and left as its own.
  struct Case {
    const char* label;
    void (wagon::*direction)();
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"rightwards", &wagon::right, {{180, 95, background}, {181, 95, FL_BLACK}, {220, 95, FL_BLACK}}},
      {"leftwards", &wagon::left, {{178, 95, canvas}, {179, 95, FL_BLACK}, {218, 95, FL_BLACK}, {219, 95, background}}},
  };
  ShownWindow shown(400, 300);
  for (const Case& c : cases) {
    shown.paint(canvas);
    cookwagon w = wagon_at(shown, 200, 0.5);
    w.load();
    // Drawn once at 200 before moving, so the body covers columns 180 to 219 and the later erase
    // strip has something to cover.
    w.draw();
    (w.*c.direction)();
    // Two half-pixel steps make one whole pixel: rightwards the wagon ends at 201 with body
    // columns 181 to 220, leftwards at 199 with columns 179 to 218.
    for (int step = 0; step < 2; ++step) {
      w.react();
      w.draw();
    }
    expect_pixels(shown, c.probes, c.label);
  }
}

// With reference speed 2 each step is two pixels: moving left from 200 gives 198 then 196, body
// 176 to 215; moving right gives 202 then 204, body 184 to 223; the stopped wagon answers 0, then,
// started leftwards, reaches 198 in one step.
TEST(WagonDrawing, NewReferenceSpeedTakesAMovingWagonAlongAndLeavesAStoppedOneStill) {
  struct Case {
    const char* label;
    std::function<void(cookwagon&)> before;  // at reference speed 1
    int first_react;                          // after change_speed_ref(2.0)
    std::function<void(cookwagon&)> after;
    std::vector<Probe> probes;                // after one more react() and draw()
  };
  // Two pixels a step: the strip left behind is two columns wide.
  auto leftwards = std::vector<Probe>{{217, 95, FL_BLACK}, {218, 95, background},
                                      {219, 95, background}, {220, 95, canvas}};
  const Case cases[] = {
      {"moving left", [](cookwagon& w) { w.left(); }, 1, [](cookwagon&) {},
       {{215, 95, FL_BLACK}, {216, 95, background}, {217, 95, background}, {218, 95, canvas}}},
      {"moving right", [](cookwagon& w) { w.right(); }, 1, [](cookwagon&) {},
       {{181, 95, canvas}, {182, 95, background}, {183, 95, background}, {184, 95, FL_BLACK}}},
      {"stopped", [](cookwagon&) {}, 0, [](cookwagon& w) { w.left(); }, leftwards},
  };
  ShownWindow shown(400, 300);
  for (const Case& c : cases) {
    shown.paint(canvas);
    cookwagon w = wagon_at(shown, 200, 1.0);
    w.load();
    c.before(w);
    // The change comes between steps, so the very next react() already moves two pixels.
    w.change_speed_ref(2.0);
    EXPECT_EQ(w.react(), c.first_react) << c.label;
    c.after(w);
    w.react();
    // Repainted just before the last draw, so the probes see only what that draw paints: the body
    // and the strip erased by its last step.
    shown.paint(canvas);
    w.draw();
    expect_pixels(shown, c.probes, c.label);
  }
}

// Speed 6 from 200: the wagon reaches 206, body columns 186 to 225, and drags its load by 3, from
// columns 180 to 219 to 183 to 222.
TEST(WagonDrawing, LoadFollowsByHalfTheDisplacementOrHoldsTheWagonBack) {
  ShownWindow shown(400, 300);
  shown.paint(canvas);
  movepart_manager registry;
  // The load is registered like any part, so the obstacle added later in the same registry can
  // stop it.
  auto load = make_part(registry, {180, 70, 40, 10}, shown.get(), FL_GREEN, background);
  cookwagon w = wagon_at(shown, 200, 6.0, load.get());
  w.load();
  w.right();
  w.react();
  w.draw();
  // Three pixels on: the load's strip starts one pixel before its old left edge.
  expect_pixels(shown, {{178, 75, canvas}, {179, 75, background}, {182, 75, background},
                        {183, 75, FL_GREEN}, {222, 75, FL_GREEN}, {223, 75, canvas},
                        {186, 95, FL_BLACK}, {225, 95, FL_BLACK}},
                "load dragged");
  // Made without a window it paints nothing; the load's next half step of 3 would take it to
  // columns 186 to 225, across the obstacle's first column 224.
  auto obstacle = make_part(registry, {224, 70, 10, 10});
  // Fresh canvas, so the probes show that the held wagon drew no erase strip beside its body:
  // column 185 stays canvas.
  shown.paint(canvas);
  EXPECT_EQ(w.react(), 1);
  w.draw();
  EXPECT_EQ(w.react(), 1) << "held back where it was, the wagon tries again";
  w.draw();
  expect_pixels(shown, {{185, 95, canvas}, {186, 95, FL_BLACK}, {225, 95, FL_BLACK},
                        {226, 95, canvas}, {183, 75, FL_GREEN}, {222, 75, FL_GREEN}},
                "load blocked");
}

// Run loaded and unloaded at speed 3 from 200: the strip at 180 is erased and the wheels at 196
// and 206 are black in both runs, but the unloaded body is drawn in the background colour.
TEST(WagonDrawing, WagonWithoutLoadMovesAndDrawsAlone) {
  ShownWindow shown(400, 300);
  for (bool loaded : {true, false}) {
    shown.paint(canvas);
    cookwagon w = wagon_at(shown, 200, 3.0);
    if (loaded) w.load();
    w.right();
    EXPECT_EQ(w.react(), 1);
    w.draw();
    EXPECT_EQ(w.is_loaded(), loaded ? 1 : 0);
    Fl_Color body = loaded ? FL_BLACK : background;
    expect_pixels(shown, {{180, 95, background}, {183, 95, body}, {222, 95, body},
                          {223, 95, canvas}, {206, 114, FL_BLACK}, {196, 114, FL_BLACK}},
                  loaded ? "loaded" : "unloaded");
  }
}

// A tank at x 50, bottom 250, 60 wide and 100 high: rows 150 to 249.
TEST(TankDrawing, LevelStaysInsideTheTankAndTheOutlineFollowsTheLid) {
  // Each case sets lid, level and flows; react() answers 1 when the level changed and 0 when the
  // flows balance, and a level pushed past the top or below the bottom is shown full or empty. An
  // open tank has sides at columns 50 and 110 and its bottom on row 250 with no lid, while a
  // closed one draws a lid on row 150 and ends at column 109 and row 249.
  struct Case {
    const char* label;
    int closed;
    double level, inflow, outflow;
    int react;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"filled past its top, open", 0, 0, 500, 0, 1,
       {{80, 149, canvas}, {80, 150, FL_WHITE}, {80, 151, FL_BLUE}, {80, 249, FL_BLUE},
        {80, 250, FL_BLACK}, {50, 200, FL_BLACK}, {110, 200, FL_BLACK}, {111, 200, canvas},
        {51, 150, FL_WHITE}}},
      {"equal flows, closed", 1, 50, 2, 2, 0,
       {{80, 149, canvas}, {80, 150, FL_BLACK}, {80, 151, FL_WHITE}, {80, 199, FL_WHITE},
        {80, 200, FL_BLUE}, {80, 248, FL_BLUE}, {80, 249, FL_BLACK}, {80, 250, canvas},
        {50, 200, FL_BLACK}, {109, 200, FL_BLACK}, {110, 200, canvas}}},
      {"emptied below its bottom", 0, 10, 0, 30, 1,
       {{80, 150, FL_WHITE}, {80, 249, FL_WHITE}, {80, 250, FL_BLACK}}},
  };
  ShownWindow shown(400, 300);
  for (const Case& c : cases) {
    shown.paint(canvas);
    // Level 50 in the closed case puts the liquid surface at row 200, that is 250 minus 50.
    cuve tank(shown.get(), 50, 250, 60, 100, 0, 0, c.level, 1.0, c.closed);
    tank.set_inflow(c.inflow);
    tank.set_outflow(c.outflow);
    EXPECT_EQ(tank.react(), c.react) << c.label;
    tank.draw();
    expect_pixels(shown, c.probes, c.label);
  }
}

// Level 40 in a closed tank puts the boundary between rows 209 and 210, so both set colours show
// on either side of it.
TEST(TankDrawing, SetColoursReplaceWhiteAndBlue) {
  ShownWindow shown(400, 300);
  shown.paint(canvas);
  cuve tank(shown.get(), 50, 250, 60, 100, 0, 0, 40, 2.0, 1);
  tank.set_empty_colour(FL_CYAN);
  tank.set_liquid_colour(FL_RED);
  tank.draw();
  expect_pixels(shown, {{80, 209, FL_CYAN}, {80, 210, FL_RED}}, "set colours");
}

// A valve centred on (200, 150): pipe 80 long, walls 10 apart, gate and circle 30
// across. Inside the circle, (188, 150) is covered by the gate only when it lies along
// x, (200, 138) only when it lies along y, and (192, 143) by neither.
TEST(ValveDrawing, FirstDrawClearsTheGateAreaAndAChangeTurnsTheGateAQuarter) {
  struct Case {
    const char* label;
    int state, horizontal;
    bool along_x;
  };
  const Case cases[] = {
      {"open horizontal pipe", 1, 1, true},
      {"closed horizontal pipe", 0, 1, false},
      {"open vertical pipe", 1, 0, false},
      {"closed vertical pipe", 0, 0, true},
  };
  // along_x says which of the two probes the gate covers: open gates lie along the pipe, closed
  // ones across it, and (192, 143) is always cleared.
  auto gate_probes = [](bool along_x) {
    return std::vector<Probe>{{200, 150, FL_BLACK},
                              {188, 150, along_x ? FL_BLACK : background},
                              {200, 138, along_x ? background : FL_BLACK},
                              {192, 143, background}};
  };
  ShownWindow shown(400, 300);
  for (const Case& c : cases) {
    shown.paint(canvas);
    vanne valve(shown.get(), 200, 150, 80, 10, 30, c.state, c.horizontal);
    valve.set_background_colour(background);
    // fl_ drawing calls go to the current window, so each draw is preceded by make_current().
    shown.window().make_current();
    valve.draw();
    expect_pixels(shown, gate_probes(c.along_x), c.label);
    // Walls are 10 apart around the centre: rows 145 and 155 for a horizontal pipe, columns 195
    // and 205 for a vertical one; between them and outside the pipe the canvas shows through.
    Probe wall = c.horizontal ? Probe{165, 145, FL_BLACK} : Probe{195, 115, FL_BLACK};
    expect_pixels(shown, {wall, {165, 150, canvas}, {200, 115, canvas}}, c.label);

    // Repainted with the state unchanged: the second draw does not clear the gate area again, so
    // (192, 143) keeps the canvas.
    shown.paint(canvas);
    shown.window().make_current();
    valve.draw();
    expect_pixels(shown, {{192, 143, canvas}}, "unchanged state erases nothing");

    // After a change of state the draw erases the old gate in the background colour and draws it
    // turned a quarter.
    valve.set_state(!c.state);
    shown.window().make_current();
    valve.draw();
    expect_pixels(shown, gate_probes(!c.along_x), "after a change");
  }
}

TEST(ValveDrawing, UnsetColoursAreBlackOnTheToolkitBackground) {
  ShownWindow shown(400, 300);
  shown.paint(canvas);
  vanne valve(shown.get(), 200, 150, 80, 10, 30, 1, 1);
  shown.window().make_current();
  valve.draw();
  expect_pixels(shown, {{200, 150, FL_BLACK}, {192, 143, FL_BACKGROUND_COLOR}}, "defaults");
}

// A flap of 40 hinged at (300, 100) opening a quarter turn: along x it stands up when
// open, hanging down it swings out along x.
TEST(TrapdoorDrawing, FirstDrawErasesTheFlapOfTheOtherState) {
  struct Case {
    const char* label;
    int state, horizontal;
    // Only x and y of these probes count; shows() gives each its expected colour.
    Probe open_end, closed_end;
  };
  const Case cases[] = {
      {"open, lying along x", 1, 1, {300, 70, 0}, {330, 100, 0}},
      {"closed, lying along x", 0, 1, {300, 70, 0}, {330, 100, 0}},
      {"open, hanging down", 1, 0, {330, 100, 0}, {300, 130, 0}},
      {"closed, hanging down", 0, 0, {330, 100, 0}, {300, 130, 0}},
  };
  ShownWindow shown(400, 300);
  for (const Case& c : cases) {
    shown.paint(canvas);
    trappe flap(shown.get(), 300, 100, 40, quarter_turn, c.state, c.horizontal);
    flap.set_background_colour(background);
    flap.set_drawing_colour(FL_BLUE);
    // For a given state, its end of the flap is expected in the drawing colour and the other
    // state's end in the background.
    auto shows = [&](int open) {
      Probe shown_end = open ? c.open_end : c.closed_end;
      Probe other_end = open ? c.closed_end : c.open_end;
      return std::vector<Probe>{{shown_end.x, shown_end.y, FL_BLUE},
                                {other_end.x, other_end.y, background}};
    };
    shown.window().make_current();
    flap.draw();
    expect_pixels(shown, shows(c.state), c.label);
    flap.set_state(!c.state);
    shown.window().make_current();
    flap.draw();
    expect_pixels(shown, shows(!c.state), "after a change");
  }
}

// Whether any pixel of the 3 x 3 block around (x, y) shows the colour: a slanted line
// passes within one pixel of the points it was computed from.
bool near(ShownWindow& shown, double x, double y, Fl_Color colour) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (shown.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy) == rgb_of(colour))
        return true;
  return false;
}

// Halfway out along each of the four paddles of the cross at angle a, mixer of
// diameter 100 centred on (100, 100).
std::vector<std::pair<double, double>> paddle_points(double a) {
  // 25 is half the radius 50, hence halfway along each paddle; the points are the arms at angle a,
  // opposite it, and the two perpendicular ones.
  double c = std::cos(a) * 25, s = std::sin(a) * 25;
  return {{100 + c, 100 + s}, {100 - c, 100 - s}, {100 - s, 100 + c}, {100 + s, 100 - c}};
}

// With no rotation speed set, three react() and draw() rounds leave the cross at angle 40, and no
// background shows along the arms at angle 0, so nothing was erased.
TEST(MixerDrawing, StillMixerKeepsItsCrossAtFortyAndNeverErases) {
  ShownWindow shown(400, 300);
  shown.paint(canvas);
  melangeur mixer(shown.get(), 100, 100, 100);
  mixer.set_background_colour(background);
  for (int step = 0; step < 3; ++step) {
    mixer.react();
    shown.window().make_current();
    mixer.draw();
  }
  for (auto [x, y] : paddle_points(40.0))
    EXPECT_TRUE(near(shown, x, y, FL_BLACK)) << "paddle near (" << x << ", " << y << ")";
  for (auto [x, y] : paddle_points(0.0))
    EXPECT_FALSE(near(shown, x, y, background)) << "erased near (" << x << ", " << y << ")";
  expect_pixels(shown, {{150, 100, FL_BLACK}, {100, 50, FL_BLACK}, {152, 100, canvas}},
                "circle of radius 50");
}

// At rotation speed 0.5 one react() turns the cross from 40 to 40.5, and the draw after it erases
// the cross at 40 in the background colour before drawing the new one in red.
TEST(MixerDrawing, TurningMixerErasesItsPreviousCross) {
  ShownWindow shown(400, 300);
  shown.paint(canvas);
  melangeur mixer(shown.get(), 100, 100, 100);
  mixer.set_background_colour(background);
  mixer.set_drawing_colour(FL_RED);
  mixer.set_rotation_speed(0.5);
  shown.window().make_current();
  mixer.draw();
  mixer.react();
  shown.window().make_current();
  mixer.draw();
  for (auto [x, y] : paddle_points(40.0)) {
    EXPECT_FALSE(near(shown, x, y, FL_RED)) << "left near (" << x << ", " << y << ")";
    EXPECT_TRUE(near(shown, x, y, background)) << "not erased near (" << x << ", " << y << ")";
  }
  for (auto [x, y] : paddle_points(40.5))
    EXPECT_TRUE(near(shown, x, y, FL_RED)) << "paddle near (" << x << ", " << y << ")";
}

// A resistor centred on (200, 200), 100 wide and 60 high: its outer legs run from
// column 160 to 250 along rows 170 and 230, five pixels thick.
TEST(ResistorDrawing, RedWhileHeatingInItsColourOtherwiseThenThinLinesAgain) {
  struct Case {
    const char* label;
    std::function<void(resistor&)> set;
    Fl_Color expected;
  };
  // Heating wins over a set colour, and switching it off returns to black, the colour when none is
  // set.
  const Case cases[] = {
      {"unset colour", [](resistor&) {}, FL_BLACK},
      {"heating", [](resistor& r) { r.set_heating(1); }, FL_RED},
      {"its colour", [](resistor& r) { r.set_colour(FL_DARK_GREEN); }, FL_DARK_GREEN},
      {"heating over its colour",
       [](resistor& r) {
         r.set_colour(FL_DARK_GREEN);
         r.set_heating(1);
       },
       FL_RED},
      {"heating switched off",
       [](resistor& r) {
         r.set_heating(1);
         r.set_heating(0);
       },
       FL_BLACK},
  };
  ShownWindow shown(400, 300);
  for (const Case& c : cases) {
    shown.paint(canvas);
    resistor element(shown.get(), 200, 200, 100, 60);
    c.set(element);
    shown.window().make_current();
    element.draw();
    // A line drawn after the resistor must come out one pixel thick, which shows that draw() does
    // not leave its five-pixel line width in place.
    fl_color(FL_BLUE);
    fl_line(300, 250, 350, 250);
    // Rows 166 and 174 lie just outside the five-pixel leg centred on row 170; (165, 200), between
    // the legs, stays canvas.
    expect_pixels(shown, {{230, 168, c.expected}, {230, 172, c.expected}, {230, 166, canvas},
                          {230, 174, canvas}, {230, 230, c.expected}, {165, 200, canvas},
                          {320, 250, FL_BLUE}, {320, 249, canvas}, {320, 251, canvas}},
                  c.label);
  }
}

}  // namespace
