/*
 * Reads banc's arguments left to right, options and scenario paths up to "--", after which every
 * argument is the controller's argv, taken as it stands. value_of takes the next argument as an
 * option's value by advancing the shared index i, and fails when the option is last. -h returns at
 * once with help set, skipping every other test. Errors set a one-line French reason and return
 * nothing; a repeated option keeps its last value.
 */
#include "command_line.h"

#include <cstdlib>
#include <cstring>

namespace banc {

const char* const usage_text =
    "usage: banc [options] <scenario.toml>... -- <controleur> [arguments...]\n"
    "\n"
    "Joue chaque scenario sur une ligne sans affichage, avec son propre bloc, en\n"
    "lancant <controleur> comme chaine le lance (suivi de -automemlink <ident>),\n"
    "et verifie ce que le scenario demande. Un controleur qui demande le pas a pas\n"
    "est joue en temps simule, plus vite que le temps reel.\n"
    "\n"
    "  -j, --jobs N            N scenarios a la fois (1 par defaut, 64 au plus)\n"
    "  --tap FICHIER           rapport TAP version 13\n"
    "  --junit FICHIER         rapport JUnit XML\n"
    "  --vcd DOSSIER           chronogramme de chaque scenario en echec\n"
    "  --journaux DOSSIER      journal de la ligne de chaque scenario\n"
    "  --limite-murale S       secondes reelles au plus par scenario (60)\n"
    "  -h, --help              cette aide\n"
    "\n"
    "Statut: 0 tout passe, 1 une verification echoue, 2 ligne de commande\n"
    "incorrecte, 3 fichier de scenario invalide, 4 controleur impossible a lancer.\n";

namespace {

// The whole text must be a number ending at the terminator, and strictly positive: "0", "1x" and
// "" all fail.
bool positive_number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value > 0;
}

}  // namespace

std::optional<command_line> parse_command_line(int argc, const char* const argv[], std::string& error) {
  command_line line;
  int i = 1;
  auto value_of = [&](const char* option) -> const char* {
    if (i + 1 >= argc) {
      error = std::string("l'option ") + option + " attend une valeur";
      return nullptr;
    }
    return argv[++i];
  };
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help") {
      line.help = true;
      return line;
    }
    if (arg == "-j" || arg == "--jobs") {
      const char* v = value_of(argv[i]);
      double jobs = 0;
      if (!v) return std::nullopt;
      // Jobs must be whole and at most max_jobs: "2.5" fails the cast comparison, "65" fails the
      // bound.
      if (!positive_number(v, jobs) || jobs != static_cast<int>(jobs) || jobs > max_jobs) {
        error = std::string("nombre de travaux incorrect \"") + v + "\"";
        return std::nullopt;
      }
      line.jobs = static_cast<int>(jobs);
    } else if (arg == "--tap" || arg == "--junit" || arg == "--vcd" || arg == "--journaux") {
      const char* v = value_of(argv[i]);
      if (!v) return std::nullopt;
      (arg == "--tap" ? line.tap_file : arg == "--junit" ? line.junit_file : arg == "--vcd" ? line.vcd_dir : line.log_dir) = v;
    } else if (arg == "--limite-murale") {
      const char* v = value_of(argv[i]);
      if (!v) return std::nullopt;
      if (!positive_number(v, line.wall_limit_seconds)) {
        error = std::string("limite murale incorrecte \"") + v + "\"";
        return std::nullopt;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "option inconnue \"" + arg + "\"";
      return std::nullopt;
    } else {
      line.scenarios.push_back(arg);
    }
  }
  if (line.scenarios.empty()) {
    error = "aucun scenario";
    return std::nullopt;
  }
  // i is where "--" stood, or argc without it; either no "--" or nothing after it fails. Example:
  // with argc 5 and "--" at 4, no controller remains.
  if (i >= argc - 1) {
    error = "aucun controleur apres --";
    return std::nullopt;
  }
  line.controller.assign(argv + i + 1, argv + argc);
  return line;
}

}  // namespace banc
