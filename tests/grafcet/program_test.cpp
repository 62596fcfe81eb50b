// The grafcet program run whole, as a student runs it: its refusals of faulty charts,
// its usage, the examples it ships, and the whole line graded by banc.
#include <gtest/gtest.h>

#include "process.h"
#include "shipped_scenarios.h"
#include "temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessResult;
using testsupport::run_process;
using testsupport::shipped_scenarios;

namespace fs = std::filesystem;

// Past this a run hangs (the shipped scenarios take seconds in simulated time).
constexpr double kWatchdog = 300;

// Builds the text appended to each failed check: the exit status, a note when the watchdog killed
// the run, then stdout and stderr under their own markers, so a failure shows the whole run.
std::string shown(const ProcessResult& r) {
  return "status " + std::to_string(r.status) + (r.timed_out ? " (killed by the watchdog)" : "") + "\n--- stdout\n" +
         r.out + "--- stderr\n" + r.err;
}

// Run from `folder`, so that the messages name the file as the student typed it.
ProcessResult run_in(const std::string& folder, std::vector<std::string> words, double watchdog = 30) {
  // The shell gets the folder as $0 and the program with its arguments as $@, so {GRAFCET_PATH,
  // "--verifie", "essai.graf"} runs as sh -c '...' folder GRAFCET_PATH --verifie essai.graf. exec
  // replaces the shell, so the status and output returned are the program's own. If cd fails, the
  // shell ends with its own non-zero status and the program does not run.
  words.insert(words.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder});
  return run_process(words, watchdog);
}

// One chart given to --verifie, with the status it must end with and its exact stderr. stderr_text
// starts at ":<line>:", so the full expected message reads "essai.graf:3: ...".
struct refusal_case {
  const char* fault;
  const char* chart;
  const char* stderr_text;  // after the file's name
  int status;
};

const refusal_case refusals[] = {
    {"unknown signal", "etape 0 initiale\netape 1\ntransition 0 -> 1 : dc . b1x\n", ":3: signal inconnu \"b1x\"\n", 3},
    {"output read as an input", "etape 0 initiale\netape 1\ntransition 0 -> 1 : dc . MT\n",
     ":3: \"MT\" est une sortie, pas une entree\n", 3},
    {"input written as an action", "etape 0 initiale : pp\netape 1\ntransition 0 -> 1 : dc\n",
     ":1: \"pp\" est une entree, pas une sortie\n", 3},
    {"transition from a missing step", "etape 0 initiale\netape 1\ntransition 4 -> 1 : dc\n",
     ":3: etape 4 inexistante\n", 3},
    {"transition to a missing step", "etape 0 initiale\netape 1\ntransition 0 -> 1, 7 : dc\n",
     ":3: etape 7 inexistante\n", 3},
    {"step variable of a missing step", "etape 0 initiale\netape 1\ntransition 0 -> 1 : dc . /X9\n",
     ":3: etape 9 inexistante\n", 3},
    {"no initial step", "# rien\netape 0\netape 1\ntransition 0 -> 1 : dc\n", ":2: aucune etape initiale\n", 3},
    {"unclosed parenthesis", "etape 0 initiale\netape 1\ntransition 0 -> 1 : (dc . b1e\n",
     ":3: receptivite incorrecte colonne 30: \")\" attendu\n", 3},
    {"two names without an operator", "etape 0 initiale\netape 1\ntransition 0 -> 1 : dc b1e\n",
     ":3: receptivite incorrecte colonne 24: operateur attendu\n", 3},
    {"edge of nothing, the column counted in characters",
     "etape 0 initiale\netape 1\ntransition 0 -> 1 : \u2191 . dc\n",
     ":3: receptivite incorrecte colonne 23: entree attendue pour le front\n", 3},
    {"time in an unknown unit", "etape 0 initiale\netape 1\ntransition 0 -> 1 : t/X0/2h\n",
     ":3: receptivite incorrecte colonne 26: temporisation attendue: t/X<n>/<duree>ms ou s\n", 3},
    {"transition without receptivity", "etape 0 initiale\netape 1\ntransition 0 -> 1 :\n",
     ":3: receptivite attendue apres \":\"\n", 3},
    {"condition cut short", "etape 0 initiale : MT si pp +\netape 1\ntransition 0 -> 1 : dc\n",
     ":1: condition incorrecte colonne 30: expression incomplete\n", 3},
    {"stored value other than 0 or 1", "etape 0 initiale : BZ1 := 2\n", ":1: 0 ou 1 attendu apres \":=\"\n", 3},
    {"step declared twice", "etape 0 initiale\netape 0\n", ":2: etape 0 deja declaree ligne 1\n", 3},
    {"misspelt keyword", "etape 0 initiale\netap 1\n", ":2: \"etape\" ou \"transition\" attendu au lieu de \"etap\"\n",
     3},
    {"unreachable step is only a warning",
     "etape 0 initiale\netape 1\netape 2 : MT\ntransition 0 -> 1 : dc\ntransition 1 -> 0 : /dc\n",
     ":3: attention: etape 2 jamais atteinte\n", 0},
};

// Every case rewrites the same essai.graf in one folder. SCOPED_TRACE puts the case's fault into
// any failure. stdout must stay empty even in the warning case.
TEST(GrafcetProgram, FaultyChartsAreRefusedWithTheirLineAndStatus3) {
  testsupport::TempFolder folder("grafcet_refusals");
  for (const refusal_case& c : refusals) {
    SCOPED_TRACE(c.fault);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(folder.file("essai.graf")) << c.chart;
    const ProcessResult r = run_in(folder.path(), {GRAFCET_PATH, "--verifie", "essai.graf"});
    EXPECT_EQ(r.status, c.status) << shown(r);
    EXPECT_EQ(r.err, std::string("essai.graf") + c.stderr_text) << shown(r);
    EXPECT_EQ(r.out, "") << shown(r);
  }
}

TEST(GrafcetProgram, UnreadableFileIsRefusedWithStatus3) {
  testsupport::TempFolder folder("grafcet_unreadable");
  const ProcessResult r = run_in(folder.path(), {GRAFCET_PATH, "--verifie", "absent.graf"});
  EXPECT_EQ(r.status, 3) << shown(r);
  EXPECT_EQ(r.err, "absent.graf:0: fichier illisible: No such file or directory\n") << shown(r);
}

TEST(GrafcetProgram, WrongCommandLinesGetTheUsageAndStatus1) {
  const std::string usage =
      "usage: grafcet [--trace] <fichier> -automemlink <ident_mem>\n"
      "       grafcet --verifie <fichier>\n";
  // Each entry fits neither usage form: an argument is missing or extra, in the wrong order, or
  // not a number after -automemlink, or --trace is combined with --verifie. Every one must get the
  // same two-line usage on stderr and status 1.
  const std::vector<std::vector<std::string>> lines = {
      {}, {"--verifie"}, {"a.graf"}, {"a.graf", "-automemlink"}, {"a.graf", "-automemlink", "x"},
      {"--verifie", "a.graf", "b.graf"}, {"-automemlink", "12", "a.graf"}, {"--trace", "a.graf"},
      {"--trace", "--verifie", "a.graf"}, {"--trace", "-automemlink", "12"}};
  for (const std::vector<std::string>& words : lines) {
    std::vector<std::string> argv{GRAFCET_PATH};
    argv.insert(argv.end(), words.begin(), words.end());
    // Runs from the current folder with the default watchdog, since no chart is read.
    const ProcessResult r = run_process(argv);
    EXPECT_EQ(r.status, 1) << shown(r);
    EXPECT_EQ(r.err, usage) << shown(r);
  }
}

TEST(GrafcetProgram, ShippedExamplesPassTheCheckSilently) {
  // Every entry of examples/grafcet is checked, in whatever order the directory gives. Status 0 is
  // not enough: stderr must be empty, so even an unreachable-step warning fails the check.
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(SOURCE_DIR) / "examples" / "grafcet")) {
    SCOPED_TRACE(e.path().string());
    const ProcessResult r = run_process({GRAFCET_PATH, "--verifie", e.path().string()});
    EXPECT_EQ(r.status, 0) << shown(r);
    EXPECT_EQ(r.err, "") << shown(r);
  }
}

TEST(GrafcetProgram, WholeLineChartPassesEveryShippedScenario) {
  std::vector<std::string> words{BANC_PATH};
  const std::vector<std::string> scenarios = shipped_scenarios(SOURCE_DIR);
  words.insert(words.end(), scenarios.begin(), scenarios.end());
  // Everything after "--" is the controller command that banc starts. Its chart path is relative,
  // which is why the run starts from SOURCE_DIR.
  words.insert(words.end(), {"--", GRAFCET_PATH, "examples/grafcet/ligne_complete.graf"});
  const ProcessResult r = run_in(SOURCE_DIR, words, kWatchdog);
  EXPECT_EQ(r.status, 0) << shown(r);
  // The count before " passed" is left open, so any number of shipped scenarios passes as long as
  // none failed.
  EXPECT_NE(r.out.find(" passed, 0 failed\n"), std::string::npos) << shown(r);
}

// A chart whose situation never settles stops the run on its own: outputs at 0, the
// fault said, status 4, which banc reports as the controller's end.
TEST(GrafcetProgram, ChartThatNeverSettlesEndsItsRunWithStatus4) {
  testsupport::TempFolder folder("grafcet_unstable");
  // Both transitions are on dc. Once DC is pressed, 0 -> 1 and 1 -> 0 keep firing and the active
  // step never settles.
  std::ofstream(folder.file("instable.graf")) << "etape 0 initiale : MT\netape 1 : MTA\n"
                                                 "transition 0 -> 1 : dc\ntransition 1 -> 0 : dc\n";
  // In the C++ literal, "\\\\(" becomes "\\(" in the TOML string and "\(" in the regex, a literal
  // parenthesis. "[01]" accepts either step, since the chart may stop on either one.
  std::ofstream(folder.file("instable.toml"))
      << "nom = \"instable\"\nlimite = 3.0\n"
         "[[action]]\ntemps = 0.5\nbouton = \"DC\"\n"
         "[[verif]]\ncontroleur = \"termine\"\nstatut = 4\n"
         "[[verif]]\nmessage = \"^grafcet: la situation ne se stabilise pas au cycle [0-9]+ \\\\(1000 evolutions\\\\), "
         "etapes actives: [01]; sorties a 0, arret$\"\n";
  const ProcessResult r = run_in(folder.path(), {BANC_PATH, "instable.toml", "--", GRAFCET_PATH, "instable.graf"},
                                 kWatchdog);
  // banc ends with 0 because the controller's status 4 is what the scenario expects. The verdict
  // is read from banc's summary line.
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_NE(r.out.find("4 passed, 0 failed\n"), std::string::npos) << shown(r);
}

}  // namespace
