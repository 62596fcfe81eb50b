#include "fault_panel.h"

#include "faults.h"

#include <FL/Fl_Window.H>

struct fault_panel::widgets {};

fault_panel::fault_panel(fault_engine& faults) : faults_(faults), widgets_(std::make_unique<widgets>()) {}

fault_panel::~fault_panel() = default;

void fault_panel::show_beside(Fl_Window&) {}

void fault_panel::apply(Fl_Widget*) {}
