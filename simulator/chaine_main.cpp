// chaine: the gluing line simulator, started with its controller's command line.
#include "IOshare.h"
#include "chaine.h"
#include "controller_launch.h"
#include "cycle.h"
#include "scene.h"
#include "sharing_end.h"

#include <FL/Fl_Double_Window.H>
#include <FL/forms.H>
#include <memory>

int main(int argc, char* argv[]) {
  if (help_requested(argc, argv)) return print_usage();
  std::unique_ptr<IOsharemem_server> server = init_partage_mem(controller_arguments(argc, argv));
  if (!server) return missing_controller_status();

  fl_initialize(&argc, argv, nullptr, nullptr, 0);
  atelier_class atelier;
  {
    scene line(atelier);
    // Centred on the pointer's screen, resizable; the scene keeps its coordinates.
    fl_show_form(atelier.window, FL_PLACE_CENTER | FL_FREE_SIZE, FL_FULLBORDER, "atelier");
    dessiner(line);
    run_simulation(line, *server);
    if (atelier.window->shown()) fl_hide_form(atelier.window);
  }
  end_sharing();
  return 0;
}
