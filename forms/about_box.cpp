#include "formspp.h"

#include <FL/fl_ask.H>

void fl_show_ms() {
  // Passed as an argument, never as the format, so that a '%' is shown as written.
  fl_message("%s",
             "Atelier d'automatisme\n"
             "Simulation d'une ligne d'encollage et commande manuelle.\n"
             "Couche formulaires et objets animes sur FLTK 1.3.");
}
