#include "demo_scene.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Box.H>

namespace {

// The wagon rides on a rail from 40 to 300 at height 80; starting at the left end
// with the crate over its right half, the crate, dragged by half the wagon's way,
// ends over its left half.
const int rail_left = 40, rail_right = 300, rail_height = 80;
const int wagon_width = 140;

void caption(int x, int y, int w, const char* text) {
  Fl_Box* box = new Fl_Box(x, y, w, 20, text);
  box->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
}

}  // namespace

// The captions become children of the window, which deletes them with itself.
demo_scene::demo_scene()
    : window(640, 330, "objets"),
      background(FL_BACKGROUND_COLOR),
      load(registry, &window, background),
      wagon(&window, rail_left + wagon_width / 2, rail_height, wagon_width, 20, 0.5,
            rail_left, rail_right, &load, background),
      tank(&window, 360, 180, 80, 120, 0, 0, 0, 1.0, 0),
      valve(&window, 400, 205, 50, 10, 20, 0, 0),
      trapdoor(&window, 500, 180, 60, 0.9, 0, 1),
      mixer(&window, 110, 230, 100),
      heater(&window, 270, 230, 100, 60) {
  caption(rail_left, 110, rail_right - rail_left, "chariot et sa charge");
  caption(340, 240, 120, "cuve et vanne");
  caption(480, 200, 100, "trappe");
  caption(60, 295, 100, "melangeur");
  caption(220, 295, 100, "resistance");
  window.end();
  load.add(120, 45, 40, 20, FL_DARK_YELLOW);
  wagon.load();
  valve.set_background_colour(background);
  trapdoor.set_background_colour(background);
  mixer.set_background_colour(background);
  mixer.set_rotation_speed(0.04);
}
