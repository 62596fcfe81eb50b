/*
 * Builds the line's fixed objects at fixed window coordinates and keeps the lids and boxes it
 * hands out. Every part is defined against part_registry and erases itself with the atelier's
 * scene box colour. A lid goes from lid_magazine to loose_lids when dropped, then to a glue strip
 * or deletion. The destructor deletes what the belts and both lid lists still hold.
 */
#include "scene.h"

#include "chaine.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

namespace {

// Read from the atelier on each call, so parts erase with the scene box's colour of that moment.
unsigned int scene_background(atelier_class& atelier) { return atelier.scene_box->color(); }

}  // namespace

station::station(movepart_manager& registry, Fl_Window* window, unsigned int background, int x)
    : head_above(registry, window, background),
      jack_above(window, x, 400, 25, 20, 35, 5, 1.0, 1.0, &head_above, 0.0),
      head_below(registry, window, background),
      jack_below(window, x, 540, 25, 20, 35, 5, 1.0, 1.0, &head_below) {
  // Each head gets a blue bar 28 wide, starting 3 pixels left of the station's x, at heights 435
  // and 500.
  head_above.add(x - 3, 435, 28, 5, FL_BLUE);
  head_below.add(x - 3, 500, 28, 5, FL_BLUE);
}

scene::scene(atelier_class& atelier_, std::ostream& log_)
    : atelier(atelier_),
      log(log_),
      station_1(part_registry, atelier.window, scene_background(atelier), 300),
      station_2(part_registry, atelier.window, scene_background(atelier), 400),
      station_3(part_registry, atelier.window, scene_background(atelier), 500),
      transfer_head(part_registry, atelier.window, scene_background(atelier)),
      transfer_jack(atelier.window, 115, 250, 85, 20, 100, 5, 1.0, 1.0, &transfer_head, 40.0),
      suction_head(part_registry, atelier.window, scene_background(atelier)),
      suction_jack(atelier.window, 400, 90, 90, 20, 110, 5, 1.0, 1.0, &suction_head, 10.0),
      press_head(part_registry, atelier.window, scene_background(atelier)),
      press_jack(atelier.window, 490, 85, 100, 40, 120, 10, 1.0, 1.0, &press_head, 10.0),
      floor_bar(part_registry, atelier.window, scene_background(atelier)),
      feed_belt(atelier.window, 40, 435, 145, 70, 0.3),
      main_belt(atelier.window, 180, 445, 400, 50, 0.25) {
  // The top bar spans x 255 to 340 and the finger 390 to 400 on the same row, above the lower bar;
  // the 50-pixel gap between them holds a lid 48 wide.
  transfer_head.add(255, 250, 85, 10, FL_BLUE);
  transfer_head.add(255, 260, 145, 10, FL_BLUE);
  transfer_head.add(390, 250, 10, 10, FL_BLUE);
  suction_head.add(395, 210, 30, 20, FL_BLUE);
  suction_head.add(385, 230, 50, 5, FL_GREEN);
  press_head.add(480, 215, 60, 10, FL_BLUE);
  // Tops at 200, 185, 170, 155 and 140; each lid is 10 high, so 5 pixels lie between neighbours.
  for (int i = 0; i < 5; ++i) add_magazine_lid(200 - 15 * i);
  floor_bar.add(40, 370, 610, 5, FL_BLACK);
}

scene::~scene() {
  // Boxes own their glue strip, which owns its lid; the heads delete what they carry.
  for (movepart* box : feed_belt.part_list()) delete box;
  for (movepart* box : main_belt.part_list()) delete box;
  for (movepart* lid : lid_magazine) delete lid;
  for (movepart* lid : loose_lids) delete lid;
}

void scene::add_magazine_lid(double top) {
  // Owned by the magazine until the transfer head takes it.
  movepart* lid = new movepart();
  lid->define(part_registry, atelier.window, background());
  lid->add(301, top, 48, 10, FL_RED);
  lid_magazine.push_back(lid);
}

void scene::drop_lid(movepart* lid) {
  loose_lids.push_back(lid);
  dropped_lid = lid;
}

void scene::forget_dropped_lid() {
  // Removes only the current dropped_lid; a lid it replaced stays in loose_lids until the
  // destructor.
  loose_lids.remove(dropped_lid);
  dropped_lid = nullptr;
}

// Only a result of 1 from busy_position counts as covered; any other value reads as free.
bool scene::busy(int x, int y) { return part_registry.busy_position(x, y) == 1; }

unsigned int scene::background() const { return scene_background(atelier); }

Fl_Window* scene::window() const { return atelier.window; }
