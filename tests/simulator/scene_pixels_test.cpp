// The initial scene as drawn into the window, read back pixel by pixel.
#include "line_fixture.h"

#include "pixels.h"
#include "scene_points.h"
#include "window_pixels.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

namespace {

using testsupport::rgb_of;
using testsupport::window_pixel;

// Where the initial scene differs from the running line's still parts.
const ScenePoint initial_scene[] = {
    {"lowest lid", 301, 200, FL_RED},
    {"highest lid", 348, 149, FL_RED},
    {"gap between two lids", 320, 196, FL_BACKGROUND_COLOR},
    {"transfer head, left bar", 260, 255, FL_BLUE},
    {"transfer head, finger", 395, 255, FL_BLUE},
    {"suction pad", 400, 232, FL_GREEN},
    {"suction head body", 410, 215, FL_BLUE},
    {"press head", 500, 220, FL_BLUE},
    {"feed belt mark", 40, 470, FL_BLACK},
};

TEST_F(LineTest, InitialSceneShowsEveryFixedObjectWhereItBelongs) {
  ASSERT_EQ(atelier.scene_box->color(), FL_BACKGROUND_COLOR);
  auto expect_shown = [&](const ScenePoint& p) {
    EXPECT_EQ(window_pixel(*atelier.window, p.x, p.y), rgb_of(p.colour)) << p.what;
  };
  for (const ScenePoint& p : still_scene) expect_shown(p);
  for (const ScenePoint& p : initial_scene) expect_shown(p);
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
