// chaine: the gluing line simulator, started with its controller's command line.
#include "IOshare.h"
#include "chaine.h"
#include "controller_launch.h"
#include "cycle.h"
#include "fault_panel.h"
#include "scene.h"
#include "sharing_end.h"
#include "window_station.h"

#include <FL/Fl_Double_Window.H>
#include <FL/forms.H>
#include <memory>
#include <vector>

int main(int argc, char* argv[]) {
  if (help_requested(argc, argv)) return print_usage();
  const bool teacher = fault_panel_requested(argc, argv);
  // chaine's own option goes before the toolkit and the controller see the line.
  std::vector<char*> args(argv, argv + argc);
  if (teacher) args.erase(args.begin() + 1);
  int arg_count = static_cast<int>(args.size());
  args.push_back(nullptr);
  std::unique_ptr<IOsharemem_server> server = init_partage_mem(controller_arguments(arg_count, args.data()));
  if (!server) return missing_controller_status();

  fl_initialize(&arg_count, args.data(), nullptr, nullptr, 0);
  atelier_class atelier;
  {
    scene line(atelier);
    window_station station(line);
    cycle_state state(system_clock_seconds, line.log);
    std::unique_ptr<fault_panel> panel;
    if (teacher) {
      panel = std::make_unique<fault_panel>(state.faults);
      station.hand_other_clicks_to([&](Fl_Widget* clicked) { panel->apply(clicked); });
    }
    // Centred on the pointer's screen, resizable; the scene keeps its coordinates.
    fl_show_form(atelier.window, FL_PLACE_CENTER | FL_FREE_SIZE, FL_FULLBORDER, "atelier");
    if (panel) panel->show_beside(*atelier.window);
    dessiner(line);
    run_simulation(line, station, *server, state);
    if (atelier.window->shown()) fl_hide_form(atelier.window);
  }
  end_sharing();
  return 0;
}
