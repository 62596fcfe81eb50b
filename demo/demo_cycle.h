// The cycle of objets_demo: every object commanded by a small timed program, then
// stepped and drawn. Counted in cycles, like the line's.
#pragma once

class demo_scene;

// One cycle, without its pause. False once the window is closed.
bool demo_cycle(demo_scene& s);

// Cycles paced by a 5 ms pause until the window is closed.
void run_demo(demo_scene& s);
