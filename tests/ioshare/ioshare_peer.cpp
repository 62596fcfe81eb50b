// The other process of the shared-block tests: a controller, or a server, driven by
// its command line. What it observes goes to standard output, one line per fact.
#include "IOshare.h"

#include <cstdlib>
#include <iostream>
#include <list>
#include <string>
#include <sys/shm.h>

namespace {

int wait_for_cycle(IOsharemem_client& client) {
  int r;
  while ((r = client.receive()) == 0) {
  }
  return r;
}

// Follows one published cycle and the termination, reporting what each receive() gave.
int run_controller(int ident) {
  IOsharemem_client client(ident);
  std::cout << "first=" << client.receive() << " a_before=" << client.input_is_set("a") << std::endl;
  client.setreset_output("ready", 1);
  std::cout << "second=" << wait_for_cycle(client) << " a=" << client.input_is_set("a")
            << " b=" << client.input_is_set("b") << " dup=" << client.input_is_set("dup")
            << " unknown=" << client.input_is_set("zz") << std::endl;
  client.setreset_output("echo", client.input_is_set("b") + 100);
  std::cout << "third=" << wait_for_cycle(client) << std::endl;
  std::cout << "again=" << client.receive() << std::endl;
  return 0;
}

int attach_only(int ident) {
  IOsharemem_client client(ident);
  std::cout << "attached" << std::endl;
  return 0;
}

// Publishes a block with `inputs` inputs named after `name_length`-byte names.
int publish(int inputs, int name_length) {
  std::list<std::string> in;
  for (int i = 0; i < inputs; ++i) in.push_back(std::string(name_length, 'a' + i % 26));
  std::list<std::string> out{"X"};
  IOsharemem_server server(in, out);
  std::cout << "ident=" << server.memory_ident() << std::endl;
  server.mark_for_removal();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "controller" && argc == 3) return run_controller(std::atoi(argv[2]));
  if (mode == "attach" && argc == 3) return attach_only(std::atoi(argv[2]));
  if (mode == "publish" && argc == 4) return publish(std::atoi(argv[2]), std::atoi(argv[3]));
  std::cerr << "usage: ioshare_peer controller|attach <ident> | publish <inputs> <name length>\n";
  return 2;
}
