/*
 * Checks that the about box shows its text and that fl_show_ms returns once the box is closed. A
 * timer polls every 0.05 s for the first modal window, keeps its longest child label, hides it and
 * records the close.
 */
#include <gtest/gtest.h>

#include "formspp.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <string>

namespace {

// What the user saw in the box, and whether it was there to be closed.
struct AboutBoxSeen {
  bool closed = false;
  std::string longest_text;
};

void read_and_close_about_box(void* data) {
  auto* seen = static_cast<AboutBoxSeen*>(data);
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    if (!w->modal()) continue;
    for (int i = 0; i < w->children(); ++i) {
      const char* label = w->child(i)->label();
      if (label && std::string(label).size() > seen->longest_text.size())
        seen->longest_text = label;
    }
    w->hide();
    seen->closed = true;
    return;
  }
  // No modal window is shown yet, so look again in 0.05 s until the box appears.
  Fl::repeat_timeout(0.05, read_and_close_about_box, data);
}

TEST(AboutBox, ShowsItsTextAndReturnsOnceTheUserClosesIt) {
  AboutBoxSeen seen;
  Fl::add_timeout(0.05, read_and_close_about_box, &seen);
  fl_show_ms();
  // Stops the poll in case fl_show_ms returned before the timer ever found the box.
  Fl::remove_timeout(read_and_close_about_box, &seen);
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(seen.longest_text,
            "Atelier d'automatisme\n"
            "Simulation d'une ligne d'encollage et commande manuelle.\n"
            "Couche formulaires et objets animes sur FLTK 1.3.");
}

}  // namespace
