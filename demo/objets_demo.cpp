// objets_demo: every object of other installations animated in one window, for
// whoever builds a simulator of another installation with them.
#include "demo_cycle.h"
#include "demo_scene.h"

int main(int argc, char* argv[]) {
  demo_scene scene;
  // The toolkit's standard options (display, geometry, ...) act on the window.
  scene.window.show(argc, argv);
  run_demo(scene);
  return 0;
}
