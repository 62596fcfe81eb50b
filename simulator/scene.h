// The gluing line drawn in the simulator's window: the elevation (magazine, transfer,
// suction and press jacks, nozzle, floor) above the plan (feed and main belts with
// the three stations' jacks). Fixed objects sit at fixed window coordinates.
#pragma once

#include "objgraphiques.h"

#include <iostream>
#include <list>

class atelier_class;

// One station on the main belt: a pair of single-acting jacks facing each other
// across the belt in the plan.
struct station {
  station(movepart_manager& registry, Fl_Window* window, unsigned int background, int x);

  movepart head_above;
  bsjack jack_above;
  movepart head_below;
  tsjack jack_below;
};

class scene {
 public:
  // Builds the fixed objects and the five lids of the magazine; draws nothing.
  explicit scene(atelier_class& atelier, std::ostream& log = std::cerr);
  // Deletes every part the line still holds. A part erases itself when deleted, which
  // paints nothing once the window is hidden.
  ~scene();
  scene(const scene&) = delete;
  scene& operator=(const scene&) = delete;

  // Puts a new lid, owned by the magazine, at the top of a stack at height `top`.
  void add_magazine_lid(double top);
  // Makes the lid loose, owned by the scene, and the one that falls when suction is off.
  void drop_lid(movepart* lid);
  // The loose lid leaves the scene's keeping: glued (a strip owns it) or deleted.
  void forget_dropped_lid();
  // A point covered by some registered part, edges included.
  bool busy(int x, int y);
  // Colour the parts erase themselves with.
  unsigned int background() const;
  Fl_Window* window() const;

  atelier_class& atelier;
  std::ostream& log;  // the line's event log

  // Declared before every part: parts leave the registry when they are destroyed.
  movepart_manager part_registry;

  station station_1;
  station station_2;
  station station_3;
  movepart transfer_head;  // a lid lies between its left bar and its finger
  rdjack transfer_jack;
  movepart suction_head;   // its green pad is its lowest edge
  bdjack suction_jack;
  movepart press_head;
  bdjack press_jack;
  movepart floor_bar;      // boxes stand on it in the elevation
  hbelt feed_belt;
  hbelt main_belt;

  std::list<movepart*> lid_magazine;  // standing lids, owned, in order of creation
  movepart* dropped_lid = nullptr;    // the last lid released and not glued

 private:
  // Every released lid that no strip holds: a lid replaced as dropped_lid stays here.
  std::list<movepart*> loose_lids;
};

// Draws the whole scene; the toolkit's own redraw paints only the widgets over it.
void dessiner(scene& s);
// The magazine's posts, its standing lids, the floor bar and the nozzle: the part of the
// elevation that no jack or belt repaints. Both dessiner and every cycle begin with it.
void draw_still_elevation(scene& s);
// The glue nozzle with its upper left corner at (x, y).
void dessine_encolleur(int x, int y);
// The two posts of a magazine of inner width w and height h centred on (cx, cy).
void draw_part_support(int cx, int cy, int w, int h);
