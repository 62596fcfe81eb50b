// Internal to the objects: the turning ones share their notion of pi.
#pragma once

// Pi is taken as 3.1415, not the exact value: positions on screen were fixed with it
// (an arm of 40 at 90 degrees ends 39 pixels down, not 40).
inline double degrees_to_radians(double degrees) { return degrees * 3.1415 / 180; }
