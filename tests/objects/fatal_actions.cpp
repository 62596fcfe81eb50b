// Performs one of the actions that end the process, named on the command line. The
// address of the part concerned is written to standard output first, so that the
// test can build the expected message.
#include "objgraphiques.h"

#include <FL/Enumerations.H>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace {

void announce(movepart& part) {
  std::cout << static_cast<const void*>(&part) << std::endl;
}

int register_one_too_many() {
  movepart_manager registry;
  std::vector<std::unique_ptr<movepart>> parts;
  for (int i = 0; i < movepart_manager::capacity; ++i)
    parts.push_back(std::make_unique<movepart>(registry, nullptr, FL_WHITE));
  std::cout << parts.size() << " registered" << std::endl;
  movepart one_too_many(registry, nullptr, FL_WHITE);
  return 0;
}

int collide_unregistered() {
  movepart_manager registry;
  movepart stranger;
  stranger.add(0, 0, 10, 10, FL_RED);
  announce(stranger);
  return registry.collision(&stranger);
}

int measure_empty(bool truncated) {
  movepart empty;
  announce(empty);
  return truncated ? empty.actual_first_xpos()
                   : static_cast<int>(empty.actual_precision_first_xpos());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "too-many") == 0) return register_one_too_many();
  if (std::strcmp(argv[1], "collision") == 0) return collide_unregistered();
  if (std::strcmp(argv[1], "empty-precise") == 0) return measure_empty(false);
  if (std::strcmp(argv[1], "empty-truncated") == 0) return measure_empty(true);
  return 2;
}
