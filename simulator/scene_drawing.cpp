/*
 * Draws the line's scene: the fixed elevation (the part support's green uprights, the magazine's
 * lids, the floor bar and the glue nozzle), then every jack and head, the three stations, both
 * belts and the registry's parts. The fixed shapes are drawn straight through the toolkit, and
 * only while the window is shown.
 */
#include "drawing_target.h"
#include "formspp.h"
#include "scene.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

// Nothing is painted while the window is not shown (a headless run), as for every part.
void draw_still_elevation(scene& s) {
  if (make_current_if_shown(s.window())) draw_part_support(325, 150, 50, 200);
  for (movepart* lid : s.lid_magazine) lid->draw();
  s.floor_bar.draw();
  if (make_current_if_shown(s.window())) dessine_encolleur(300, 295);
}

void dessiner(scene& s) {
  draw_still_elevation(s);
  s.transfer_jack.draw();
  s.suction_jack.draw();
  s.press_jack.draw();
  s.transfer_head.draw();
  s.suction_head.draw();
  s.press_head.draw();
  for (station* st : {&s.station_1, &s.station_2, &s.station_3}) {
    st->jack_above.draw();
    st->head_above.draw();
    st->jack_below.draw();
    st->head_below.draw();
  }
  s.feed_belt.draw();
  s.main_belt.draw();
  s.part_registry.draw();
}

void dessine_encolleur(int x, int y) {
  fl_line(x, y, x, y + 10, FL_BLACK);
  fl_line(x, y + 10, x + 5, y + 15, FL_BLACK);
  fl_line(x + 5, y + 15, x + 5, y + 25, FL_BLACK);
  fl_line(x + 15, y, x + 15, y + 10, FL_BLACK);
  fl_line(x + 15, y + 10, x + 10, y + 15, FL_BLACK);
  fl_line(x + 10, y + 15, x + 10, y + 25, FL_BLACK);
}

void draw_part_support(int cx, int cy, int w, int h) {
  // Each upright is 5 pixels wide and stands just outside `w`: for (325, 150, 50, 200) the bars
  // fill x 295 to 299 and 350 to 354, y 50 to 249.
  fl_rectf(cx - w / 2 - 5, cy - h / 2, 5, h, FL_GREEN);
  fl_rectf(cx + w / 2, cy - h / 2, 5, h, FL_GREEN);
}
