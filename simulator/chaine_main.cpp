// chaine: the gluing line simulator, started with its controller's command line.
#include "IOshare.h"
#include "chaine.h"
#include "controller_launch.h"
#include "cycle.h"
#include "scene.h"

#include <FL/Fl_Double_Window.H>
#include <FL/forms.H>
#include <cstdlib>
#include <memory>

namespace {

// The block of this run, for the fatal ends that leave through exit().
IOsharemem_server* published_block = nullptr;

// Each run would otherwise leave a segment behind, until the system refuses new
// ones. The kernel keeps a marked segment while the controller is still attached, so
// the controller still reads the termination.
void end_block(IOsharemem_server& block) {
  block.sharing_terminate();
  block.mark_for_removal();
}

// A part or registry failure ends the process through exit(1): the controller is
// told the line stopped, and the segment goes with the last process attached.
void end_block_on_fatal_exit() {
  if (published_block != nullptr) end_block(*published_block);
}

}  // namespace

int main(int argc, char* argv[]) {
  std::unique_ptr<IOsharemem_server> server = init_partage_mem(join_command_line(argc, argv).c_str());
  if (!server) return missing_controller_status();
  published_block = server.get();
  std::atexit(end_block_on_fatal_exit);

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
  published_block = nullptr;
  end_block(*server);
  return 0;
}
