/*
 * Steps a jack one move at a time. A command only sets a request flag. react() saves the position,
 * moves it by one speed step towards the commanded end, clamps it to 0..stroke, clears the
 * requests and reports whether the move passed the motion threshold. The saved position lets
 * unreact() undo exactly that step, so commands must be given again before every react().
 */
#include "objgraphiques.h"

#include "motion_threshold.h"

#include <FL/Enumerations.H>

jack::jack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
           int rod_width, double out_speed, double in_speed, movepart* head,
           double initial_position)
    : window(window),
      background(head ? head->my_background_color() : FL_BACKGROUND_COLOR),
      x(x),
      y(y),
      stroke(stroke),
      body_width(body_width),
      rod_length(rod_length),
      rod_width(rod_width),
      out_speed(out_speed),
      in_speed(in_speed),
      position(initial_position),
      previous_position(initial_position),
      head(head) {}

void jack::activate_out() { out_request = 1; }

void jack::unreact() { position = previous_position; }

int jack::in_stop() { return position < motion_threshold; }

// With stroke 100, this is 1 only beyond 99.999, so rounding noise still counts as fully out.
int jack::out_stop() { return position > stroke - motion_threshold; }

int jack::is_out_activing() { return out_request; }

void jack::partdraw() {
  if (head) head->draw();
}

int jack::position_changed() {
  // A step of 0.0005 stays under the threshold and is reported as no change.
  double change = previous_position - position;
  return change > motion_threshold || change < -motion_threshold;
}

void jack::extend() {
  position += out_speed;
  // Example: position 98, out_speed 5 and stroke 100 give 103, which is clamped to 100.
  if (position > stroke) position = stroke;
}

void jack::retract() {
  position -= in_speed;
  if (position < 0) position = 0;
}

djack::djack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
             int rod_width, double out_speed, double in_speed, movepart* head,
             double initial_position)
    : jack(window, x, y, stroke, body_width, rod_length, rod_width, out_speed, in_speed,
           head, initial_position) {}

void djack::activate_in() { in_request = 1; }

int djack::is_in_activing() { return in_request; }

// Both commands at once hold the jack where it is.
int djack::react() {
  // Saved before any move, so unreact() and position_changed() refer to this step alone.
  previous_position = position;
  if (in_request) {
    if (!out_request) retract();
  } else if (out_request) {
    extend();
  }
  // A command lasts for one step only.
  out_request = 0;
  in_request = 0;
  return position_changed();
}

sjack::sjack(Fl_Window* window, int x, int y, int stroke, int body_width, int rod_length,
             int rod_width, double out_speed, double in_speed, movepart* head,
             double initial_position)
    : jack(window, x, y, stroke, body_width, rod_length, rod_width, out_speed, in_speed,
           head, initial_position) {}

void sjack::activate_in() {}

int sjack::react() {
  previous_position = position;
  // With no out command the spring retracts the jack. A jack already at 0 stays at 0, and react()
  // returns 0.
  if (out_request)
    extend();
  else
    retract();
  out_request = 0;
  return position_changed();
}
