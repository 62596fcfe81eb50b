// Window pixels of the scene and the colour each shows.
#pragma once

#include <FL/Enumerations.H>

struct ScenePoint {
  const char* what;
  int x, y;
  Fl_Color colour;
};

// What neither the first cycles nor a controller's first commands move: the magazine's
// posts, the floor bar, the nozzle, the empty belts and the stations at rest.
inline const ScenePoint still_scene[] = {
    {"left post, top", 295, 50, FL_GREEN},
    {"left post, bottom", 299, 249, FL_GREEN},
    {"right post", 354, 150, FL_GREEN},
    {"floor bar, left end", 40, 370, FL_BLACK},
    {"floor bar, right end", 649, 374, FL_BLACK},
    {"nozzle, left wall", 300, 300, FL_BLACK},
    {"nozzle, right spout wall", 310, 315, FL_BLACK},
    {"inside the nozzle", 307, 300, FL_BACKGROUND_COLOR},
    {"feed belt", 100, 470, FL_RED},
    {"empty feed belt end", 75, 480, FL_RED},
    {"main belt", 450, 470, FL_RED},
    {"station 1 head above", 310, 437, FL_BLUE},
    {"station 2 head below", 410, 502, FL_BLUE},
    {"station 3 head above", 510, 437, FL_BLUE},
};
