#include "controller_launch.h"

#include "IOshare.h"
#include "background_start.h"
#include "sharing_end.h"
#include "signals.h"

#include <cstring>
#include <iostream>
#include <list>

std::vector<std::string> controller_arguments(int argc, const char* const argv[]) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

namespace {

// What the controller is started with: its arguments, then "-automemlink" and the
// block's identifier as two more arguments.
std::vector<std::string> linked_arguments(const std::vector<std::string>& controller, int ident) {
  std::vector<std::string> arguments = controller;
  arguments.emplace_back("-automemlink");
  arguments.push_back(std::to_string(ident));
  return arguments;
}

// One line, written at once, as the line's log lines are.
std::string launch_failure_line(const std::string& program, int failure) {
  return "chaine: le controleur \"" + program + "\" n'a pas pu etre lance: " + std::strerror(failure) + "\n";
}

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

std::unique_ptr<IOsharemem_server> init_partage_mem(const std::vector<std::string>& controller) {
  if (controller.empty()) {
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
  // A controller that cannot start leaves the line running with every actuator off,
  // for another controller to attach; the operator is told why.
  const int failure = start_in_background(linked_arguments(controller, server->memory_ident()));
  if (failure != 0) std::cerr << launch_failure_line(controller.front(), failure) << std::flush;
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

bool fault_panel_requested(int argc, const char* const argv[]) {
  return argc > 1 && std::strcmp(argv[1], "--defauts") == 0;
}

int print_usage() {
  std::cout << "usage: chaine [--defauts] <controleur> [arguments...]\n"
               "       chaine -h | --help\n"
               "\n"
               "Ouvre la ligne d'encollage et lance <controleur> avec ses arguments tels\n"
               "quels, suivis de -automemlink <ident> (l'identifiant du bloc partage);\n"
               "chaine ne l'attend pas. Les options de la boite a outils (-display,\n"
               "-geometry, ...) placees apres <controleur> agissent sur la fenetre de\n"
               "chaine et sont passees aussi au controleur.\n"
               "\n"
               "  --defauts     ouvre aussi la fenetre \"defauts\" de l'enseignant: capteurs\n"
               "                bloques, actionneurs morts ou forces, verins lents, magasin\n"
               "                bloque, tapis d'amenee qui patine; chaque changement est\n"
               "                ecrit sur la sortie d'erreur (DEFAUT ...)\n"
               "\n"
               "Controleurs livres:\n"
               "  manuel        un voyant par capteur, un bouton par actionneur\n"
               "  automate      le controleur de reference: le cycle complet de la ligne\n"
               "  chronogramme -o <fichier.vcd> <controleur> [arguments...]\n"
               "                enregistre les chronogrammes du controleur qu'il lance\n"
               "Tout programme qui s'attache au bloc et suit son protocole peut etre le\n"
               "controleur.\n"
               "\n"
               "Documentation: README.md, a la racine des sources.\n"
            << std::flush;
  return 0;
}
