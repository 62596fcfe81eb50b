// The teacher's window "defauts", opened beside the line by chaine --defauts: a control
// for every fault the engine knows and a button that clears them all. Its widgets have
// no callback: the toolkit queues a clicked one and the line's cycle hands it to apply(),
// so a fault comes or goes between two cycles, never inside one.
#pragma once

#include <memory>

class Fl_Widget;
class Fl_Window;
class fault_engine;

class fault_panel {
 public:
  // Builds the window and its widgets; shows nothing.
  explicit fault_panel(fault_engine& faults);
  ~fault_panel();
  fault_panel(const fault_panel&) = delete;
  fault_panel& operator=(const fault_panel&) = delete;

  // Shows the window beside the line's, on the same screen.
  void show_beside(Fl_Window& line);
  // Sets or clears the fault of a clicked widget of the panel, and shows the engine's
  // faults; any other widget is left alone.
  void apply(Fl_Widget* clicked);

 private:
  struct widgets;
  // Every control and caption as the engine's faults are now.
  void show_faults();

  fault_engine& faults_;
  std::unique_ptr<widgets> widgets_;
};
