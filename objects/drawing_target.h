// Internal to the objects: where an object may paint.
#pragma once

class Fl_Window;

// Makes the window the current drawing target. An object whose window is absent or
// not shown yet paints nothing (drawing into it would have no target), but its state
// still changes: false tells the caller to skip the painting.
bool make_current_if_shown(Fl_Window* window);
