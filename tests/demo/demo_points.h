// What objets_demo shows, in its window's coordinates: read in-process after running
// cycles, and from the screen of the running program.
#pragma once

#include <FL/Enumerations.H>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Points that show the same colour in every cycle.
struct StillPoint {
  const char* what;
  int x, y;
  Fl_Color colour;
};

const StillPoint demo_still[] = {
    {"rail", 45, 100, FL_BLACK},
    {"wagon body over the middle of the rail", 170, 75, FL_BLACK},
    {"tank's left wall", 360, 120, FL_BLACK},
    {"tank's bottom", 400, 180, FL_BLACK},
    {"tank's right wall", 440, 120, FL_BLACK},
    {"valve gate at the centre", 400, 205, FL_BLACK},
    {"valve's pipe wall", 395, 225, FL_BLACK},
    {"floor left of the trapdoor", 480, 180, FL_BLACK},
    {"trapdoor's hinge", 500, 180, FL_BLACK},
    {"mixer's circle", 160, 230, FL_BLACK},
    {"mixer's centre", 110, 230, FL_BLACK},
};

// Points that take these colours one after the other as the objects move.
struct ChangingPoint {
  const char* what;
  int x, y;
  std::vector<Fl_Color> colours;
};

const ChangingPoint demo_changing[] = {
    {"crate dragged off its place", 130, 55, {FL_DARK_YELLOW, FL_BACKGROUND_COLOR}},
    {"wagon reaching the right end", 290, 75, {FL_BACKGROUND_COLOR, FL_BLACK}},
    {"tank filling to its top", 400, 65, {FL_WHITE, FL_BLUE, FL_WHITE}},
    {"tank emptied", 400, 175, {FL_WHITE, FL_BLUE, FL_WHITE}},
    {"valve gate across, along, across the pipe", 392, 205,
     {FL_BLACK, FL_BACKGROUND_COLOR, FL_BLACK}},
    {"trapdoor closed, open, closed", 540, 180, {FL_BLACK, FL_BACKGROUND_COLOR, FL_BLACK}},
    {"resistor cold, heating, cold", 300, 200, {FL_BLACK, FL_RED, FL_BLACK}},
};

// Follows every changing point through its colours at once.
class ChangeWatch {
 public:
  // Moves each point on to its next colour when `shows(x, y, colour)` says it shows it;
  // true once every point has shown all its colours in order.
  template <class Shows> bool advance(Shows shows) {
    bool all = true;
    for (size_t i = 0; i < std::size(demo_changing); ++i) {
      const ChangingPoint& p = demo_changing[i];
      if (next[i] < p.colours.size() && shows(p.x, p.y, p.colours[next[i]])) ++next[i];
      all = all && next[i] == p.colours.size();
    }
    return all;
  }
  // How many colours the points have shown so far, all points together.
  size_t reached() const {
    size_t total = 0;
    for (size_t n : next) total += n;
    return total;
  }
  // The points that have not shown all their colours, and how far each got.
  std::string behind() const {
    std::string text;
    for (size_t i = 0; i < std::size(demo_changing); ++i)
      if (next[i] < demo_changing[i].colours.size())
        text += std::string(demo_changing[i].what) + ": stuck before colour " +
                std::to_string(next[i] + 1) + "\n";
    return text;
  }

 private:
  std::vector<size_t> next = std::vector<size_t>(std::size(demo_changing), 0);
};

// Points on a ring round the mixer's centre, which its paddles sweep.
inline std::vector<std::pair<int, int>> mixer_ring() {
  std::vector<std::pair<int, int>> points;
  for (int d = -20; d <= 20; d += 4) {
    points.push_back({110 + d, 210});
    points.push_back({110 + d, 250});
    points.push_back({90, 230 + d});
    points.push_back({130, 230 + d});
  }
  return points;
}
