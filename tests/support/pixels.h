// A colour read back from the screen, comparable with the toolkit's colour indices.
#pragma once

#include <FL/Enumerations.H>
#include <ostream>

namespace testsupport {

struct Rgb {
  unsigned char r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// The RGB value the toolkit shows for a colour index on a 24-bit screen.
Rgb rgb_of(Fl_Color colour);

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

}  // namespace testsupport
