// A shown simulator window with its scene and a real published block, driven as the
// controller would drive it: outputs written by name, cycles run in-process.
#pragma once

#include <gtest/gtest.h>

#include "IOshare.h"
#include "chaine.h"
#include "cycle.h"
#include "scene.h"
#include "window_station.h"

#include <FL/Fl_Button.H>
#include <memory>
#include <sstream>
#include <string>

// The timer's clock in these tests: seconds that the test sets.
extern long test_seconds;

class LineTest : public ::testing::Test {
 protected:
  LineTest();
  ~LineTest() override;

  // The controller's side.
  void command(const char* output, int value);
  int input(const char* name);

  void cycles(int n);
  // Runs cycles while `done` is false, at most `limit`: how many ran, -1 if it never held.
  template <class Predicate> int cycles_until(Predicate done, int limit) {
    for (int n = 0; n < limit; ++n) {
      if (done()) return n;
      cycles(1);
    }
    return done() ? limit : -1;
  }
  // A button released by the operator: the toolkit queues it for the next cycle.
  void click(Fl_Button* button);

  // Lowest lid at rest on the retracted transfer head and taken by it.
  void take_bottom_lid();
  // The lid carried by the transfer head pushed out under the suction pad.
  void push_lid_under_pad();
  // The suction jack lowered by exactly `steps` cycles from its start position.
  void lower_pad(int steps);
  // One box fed and carried until its left edge is at `left` on the main belt.
  movepart* box_on_main_belt_at(int left);

  std::unique_ptr<IOsharemem_server> server;
  std::unique_ptr<IOsharemem_client> controller;
  atelier_class atelier;
  std::ostringstream log;
  std::unique_ptr<scene> line;
  std::unique_ptr<window_station> station;
  cycle_state state;
};
