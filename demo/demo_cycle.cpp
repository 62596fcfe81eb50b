#include "demo_cycle.h"

#include "demo_scene.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <unistd.h>

namespace {

// The tank fills with the valve shut for as many cycles as it takes to fill it, then
// empties as fast through the open valve.
const long tank_phase = 320;
const double inflow = 0.4;
const double open_valve_outflow = 2 * inflow;
const long trapdoor_phase = 200;
const long heater_phase = 300;

// 1 in the second half of every period of twice `phase` cycles.
int second_half(long cycles, long phase) { return (cycles / phase) % 2 == 1; }

void command_wagon(demo_scene& s) {
  if (s.wagon.left_stop()) s.wagon.right();
  if (s.wagon.right_stop()) s.wagon.left();
}

void command_tank(demo_scene& s) {
  int emptying = second_half(s.cycles, tank_phase);
  s.valve.set_state(emptying);
  s.tank.set_inflow(inflow);
  s.tank.set_outflow(emptying ? open_valve_outflow : 0);
}

void command(demo_scene& s) {
  command_wagon(s);
  command_tank(s);
  s.trapdoor.set_state(second_half(s.cycles, trapdoor_phase));
  s.heater.set_heating(second_half(s.cycles, heater_phase));
}

// The rail and the floor round the trapdoor belong to no object; they are repainted
// every cycle, like everything else, so that a redraw of the window by the toolkit
// is healed at once.
void draw_still_parts() {
  fl_color(FL_BLACK);
  fl_line(40, 100, 300, 100);
  fl_line(470, 180, 499, 180);
  fl_line(561, 180, 600, 180);
}

void step_and_draw(demo_scene& s) {
  s.wagon.react();
  s.wagon.draw();
  s.tank.react();
  s.tank.draw();
  s.mixer.react();
  // The valve, trapdoor, mixer and resistor paint where the caller points them.
  s.window.make_current();
  draw_still_parts();
  s.valve.draw();
  s.trapdoor.draw();
  s.mixer.draw();
  s.heater.draw();
}

}  // namespace

bool demo_cycle(demo_scene& s) {
  Fl::check();
  if (!s.window.shown()) return false;
  command(s);
  step_and_draw(s);
  ++s.cycles;
  // The display draws this cycle during the pause.
  XFlush(fl_display);
  return true;
}

void run_demo(demo_scene& s) {
  while (demo_cycle(s)) usleep(5000);
}
