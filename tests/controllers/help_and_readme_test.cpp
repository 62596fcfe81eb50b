// What a student reads before writing a controller: chaine's help. (The pages' own
// tests are in tests/docs.)
#include <gtest/gtest.h>

#include "process.h"
#include "controller_launch.h"
#include "signals.h"
#include "temp_folder.h"

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessResult;
using testsupport::run_process;

const char chaine_synopsis[] =
    "usage: chaine [--defauts] <controleur> [arguments...]\n"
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
    "Documentation: README.md, a la racine des sources.\n";

// Without a display and traced: the help must come before the toolkit, the block and
// the controller are touched. (The leak checker of the sanitizer build cannot run
// traced.) Each run traces into a folder of its own: a fixed name was shared by two
// runs of the tests on one machine.
TEST(ChaineHelp, PrintsTheSynopsisAndStartsNothing) {
  for (const char* option : {"-h", "--help"}) {
    SCOPED_TRACE(option);
    testsupport::TempFolder folder("chaine_help");
    const std::string trace = folder.file("trace");
    ProcessResult r = run_process({"/usr/bin/env", "-i", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace", "-f", "-qq", "-o", trace, "-e",
                                   "trace=shmget,execve,clone,clone3,fork,vfork", CHAINE_PATH, option, "manuel"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, chaine_synopsis);
    EXPECT_EQ(r.err, "");
    const std::string calls = testsupport::read_file(trace);
    EXPECT_NE(calls.find("execve("), std::string::npos) << "no trace: " << calls << "\nstderr: " << r.err;
    EXPECT_EQ(calls.find("shmget"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("clone"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("fork"), std::string::npos) << calls;
  }
}

// Only the first argument can ask chaine for help; later ones are the controller's.
TEST(ChaineHelp, OnlyTheFirstArgumentAsksForHelp) {
  struct Case {
    std::vector<const char*> argv;
    bool help;
  } cases[] = {{{"chaine", "-h"}, true},         {{"chaine", "--help", "manuel"}, true},
               {{"chaine", "manuel", "-h"}, false}, {{"chaine", "-help"}, false},
               {{"chaine", "--h"}, false},        {{"chaine"}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(help_requested(static_cast<int>(c.argv.size()), c.argv.data()), c.help) << c.argv.back();
}

}  // namespace
