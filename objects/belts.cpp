#include "objgraphiques.h"

#include "list_helpers_impl.h"

LIST_HELPERS_INSTANTIATE_POSITIONS(movepart*)

belt::belt(Fl_Window* window, int x, int y, int length, int height, double speed)
    : window(window), x(x), y(y), length(length), height(height), speed(speed) {}

void belt::add_ppart(movepart* p) { parts.push_back(p); }

// Position 0 (not listed) removes nothing.
void belt::supp_ppart(movepart* p) { sup_number(parts, item_where(parts, p)); }

void belt::supp_all_ppart() { parts.clear(); }

std::list<movepart*>& belt::part_list() { return parts; }

void belt::activate() { run_request = 1; }

int belt::is_activing() { return run_request; }

// The previous phase is set from the speed rather than kept, so the displacement of a
// commanded step stays the speed when the phase wraps around.
void belt::react() {
  previous_phase = phase;
  if (run_request == 1) {
    phase += speed;
    if (phase > length) phase -= length;
    if (phase < 0) phase += length;
    previous_phase = phase - speed;
  }
  run_request = 0;
}

void belt::unreact() { phase = previous_phase; }
