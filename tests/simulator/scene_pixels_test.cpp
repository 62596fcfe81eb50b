// The initial scene as drawn into the window, read back pixel by pixel.
#include "line_fixture.h"

#include "pixels.h"
#include "window_pixels.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

namespace {

using testsupport::rgb_of;
using testsupport::window_pixel;

struct ScenePoint {
  const char* what;
  int x, y;
  Fl_Color colour;
};

const ScenePoint initial_scene[] = {
    {"left post, top", 295, 50, FL_GREEN},
    {"left post, bottom", 299, 249, FL_GREEN},
    {"right post", 354, 150, FL_GREEN},
    {"lowest lid", 301, 200, FL_RED},
    {"highest lid", 348, 149, FL_RED},
    {"gap between two lids", 320, 196, FL_BACKGROUND_COLOR},
    {"floor bar, left end", 40, 370, FL_BLACK},
    {"floor bar, right end", 649, 374, FL_BLACK},
    {"nozzle, left wall", 300, 300, FL_BLACK},
    {"nozzle, right spout wall", 310, 315, FL_BLACK},
    {"inside the nozzle", 307, 300, FL_BACKGROUND_COLOR},
    {"transfer head, left bar", 260, 255, FL_BLUE},
    {"transfer head, finger", 395, 255, FL_BLUE},
    {"suction pad", 400, 232, FL_GREEN},
    {"suction head body", 410, 215, FL_BLUE},
    {"press head", 500, 220, FL_BLUE},
    {"feed belt", 100, 470, FL_RED},
    {"feed belt mark", 40, 470, FL_BLACK},
    {"main belt", 450, 470, FL_RED},
    {"station 1 head above", 310, 437, FL_BLUE},
    {"station 2 head below", 410, 502, FL_BLUE},
    {"station 3 head above", 510, 437, FL_BLUE},
    {"empty feed belt end", 75, 480, FL_RED},
};

TEST_F(LineTest, InitialSceneShowsEveryFixedObjectWhereItBelongs) {
  ASSERT_EQ(atelier.scene_box->color(), FL_BACKGROUND_COLOR);
  for (const ScenePoint& p : initial_scene)
    EXPECT_EQ(window_pixel(*atelier.window, p.x, p.y), rgb_of(p.colour)) << p.what;
}

TEST_F(LineTest, RedrawButtonRepaintsALooseLidTheCycleNoLongerDraws) {
  cycles(60);
  // The top lid of the settled stack, made loose: resting on the next one, it paints
  // nothing when it tries to fall.
  movepart* lid = line->lid_magazine.back();
  line->lid_magazine.pop_back();
  line->drop_lid(lid);
  ASSERT_EQ(lid->actual_first_ypos(), 200);
  atelier.scene_box->redraw();
  cycles(1);
  ASSERT_EQ(window_pixel(*atelier.window, 320, 205), rgb_of(FL_BACKGROUND_COLOR))
      << "the toolkit's repaint covered the lid";
  click(atelier.redraw_button);
  cycles(1);
  EXPECT_EQ(window_pixel(*atelier.window, 320, 205), rgb_of(FL_RED));
}

}  // namespace
