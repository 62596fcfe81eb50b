/*
 * Converts toolkit colours to RGB and reads one pixel of a window that belongs to this process.
 */
#include "window_pixels.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace testsupport {

Rgb rgb_of(Fl_Color colour) {
  unsigned char r, g, b;
  // Looks up the colour's red, green and blue values in the toolkit's colour map.
  Fl::get_color(colour, r, g, b);
  return Rgb{r, g, b};
}

Rgb window_pixel(Fl_Window& window, int x, int y) {
  window.make_current();
  // XSync first, so that every drawing request has reached the server before the pixel is read.
  XSync(fl_display, False);
  unsigned char pixel[3] = {0, 0, 0};
  fl_read_image(pixel, x, y, 1, 1);
  return Rgb{pixel[0], pixel[1], pixel[2]};
}

}  // namespace testsupport
