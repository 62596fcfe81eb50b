// Internal to the objects: what counts as motion for the jacks and the belts.
#pragma once

// Changes of position or phase below this are rounding noise, not motion.
const double motion_threshold = 0.001;
