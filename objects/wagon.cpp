/*
 * Moves a wagon one step per react(): speed is added to the centre, which is then clamped so
 * neither end passes a limit, and previous_x keeps the place before the step for unreact().
 * right(), left() and stop() only set the speed.
 */
#include "objgraphiques.h"

#include "motion_threshold.h"

#include <cmath>

wagon::wagon(Fl_Window* window, int x, int y, int width, int height, double speed_ref,
             int left_limit, int right_limit, movepart* load, unsigned int background)
    : window(window),
      background(background),
      x(x),
      y(y),
      previous_x(x),
      left_limit(left_limit),
      right_limit(right_limit),
      width(width),
      height(height),
      speed_ref(speed_ref),
      carried_load(load) {}

void wagon::right() { speed = speed_ref; }

void wagon::left() { speed = -speed_ref; }

void wagon::stop() { speed = 0; }

// The clamp puts the wagon's end exactly on the limit, so the stops answer there.
int wagon::react() {
  previous_x = x;
  x += speed;
  // Example: width 40, right_limit 300, x 280, speed 10 gives 290, and 290 + 20 > 300 clamps back
  // to 280, so react() returns 0 against the stop.
  if (x + width / 2 > right_limit)
    x = right_limit - width / 2;
  else if (x - width / 2 < left_limit)
    x = left_limit + width / 2;
  return x != previous_x;
}

void wagon::unreact() { x = previous_x; }

void wagon::load() { loaded = 1; }

void wagon::unload() { loaded = 0; }

int wagon::is_loaded() { return loaded; }

void wagon::change_speed_ref(double s) {
  speed_ref = s;
  if (std::fabs(speed) < motion_threshold) return;
  speed = speed > 0 ? s : -s;
}

int wagon::left_stop() { return x - width / 2 == left_limit; }

int wagon::right_stop() { return x + width / 2 == right_limit; }
