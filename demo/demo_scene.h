// The scene of objets_demo: one of each object of other installations in one plain
// window, each beside its caption.
#pragma once

#include "objgraphiques.h"

#include <FL/Fl_Window.H>

class demo_scene {
 public:
  // Builds the window and the objects; shows and draws nothing.
  demo_scene();
  demo_scene(const demo_scene&) = delete;
  demo_scene& operator=(const demo_scene&) = delete;

  // Plain, not double-buffered: the objects paint straight into it, and a
  // double-buffered window would wipe their painting whenever it redraws.
  Fl_Window window;
  unsigned int background;      // the window's colour, which the objects erase with

  // Declared before the load: the load leaves the registry when it is destroyed.
  movepart_manager registry;
  movepart load;                // a crate on the wagon
  cookwagon wagon;              // shuttles between its limits
  cuve tank;                    // fills, then empties through the valve
  vanne valve;                  // under the tank
  trappe trapdoor;              // in a floor
  melangeur mixer;              // turns all the time
  resistor heater;              // heats on and off

  long cycles = 0;              // cycles run so far: the objects' program is timed by it
};
