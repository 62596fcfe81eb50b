// Internal to the forms layer and the objects drawn over it: how a position in doubles
// becomes a pixel.
#pragma once

#include <cmath>

// Painting rounds to the nearest pixel, halves away from zero.
inline int rounded(double v) { return static_cast<int>(std::lround(v)); }
// Absolute placement, the extents, the registry's geometry and the vision sheet's
// computed points truncate towards zero.
inline int truncated(double v) { return static_cast<int>(v); }
