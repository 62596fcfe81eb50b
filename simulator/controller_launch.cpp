#include "controller_launch.h"

#include "IOshare.h"
#include "sharing_end.h"
#include "signals.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <list>

std::string join_command_line(int argc, const char* const argv[]) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    line += argv[i];
    line += ' ';
  }
  return line;
}

std::string controller_command(const std::string& controller_line, int ident) {
  return controller_line + " -automemlink " + std::to_string(ident) + " &";
}

namespace {

std::list<std::string> table_names(int first, int count) {
  std::list<std::string> names;
  for (int i = first; i < first + count; ++i) names.emplace_back(table_signaux[i]);
  return names;
}

}  // namespace

std::unique_ptr<IOsharemem_server> publish_signals() {
  std::list<std::string> inputs = table_names(0, input_count);
  std::list<std::string> outputs = table_names(input_count, output_count);
  return std::make_unique<IOsharemem_server>(inputs, outputs);
}

std::unique_ptr<IOsharemem_server> init_partage_mem(const char* controller_line) {
  if (controller_line[0] == '\0') {
    std::cerr << "ERREUR de parametre:" << std::endl;
    std::cerr << " chaine <controleur>" << std::endl << std::endl;
    return nullptr;
  }
  std::unique_ptr<IOsharemem_server> server = publish_signals();
  // Marked at once, the segment goes with the last process attached to it, however
  // chaine ends, even killed outright; until then it stays attachable by its identifier.
  server->mark_for_removal();
  // Before the controller starts: a signal from then on must not leave the segment behind.
  end_sharing_on_exit(*server);
  // The trailing '&' lets the shell return at once; a controller that cannot start
  // leaves the line running with every actuator off, which is why the result is not
  // looked at.
  int ignored = std::system(controller_command(controller_line, server->memory_ident()).c_str());
  (void)ignored;
  return server;
}

int missing_controller_status() {
  std::cerr << "probleme interne de memoire" << std::endl << std::endl;
  // Nothing was simulated: ending with success would tell a script the run went well.
  return 1;
}

bool help_requested(int argc, const char* const argv[]) {
  return argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
}

int print_usage() {
  std::cout << " chaine <controleur>" << std::endl << std::endl;
  return 0;
}
