// Reading back what was drawn into a window of this process.
#pragma once

#include "pixels.h"

class Fl_Window;

namespace testsupport {

// Makes the window current and reads one pixel of it (window coordinates).
Rgb window_pixel(Fl_Window& window, int x, int y);

}  // namespace testsupport
