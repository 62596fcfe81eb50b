// Scenario files as teachers write them: every key read into the model, and every
// mistake refused with one "file:line: reason" that points at the faulty line.
#include <gtest/gtest.h>

#include "scenario.h"
#include "temp_folder.h"

#include <fstream>
#include <sstream>

namespace {

using banc::event;

// Writes `text` to the folder's one scenario file and returns its path. The temporary stream is
// closed at the end of the statement, so the file is complete before any read. Each call truncates
// the same file, which lets the faulty-file loop reuse one path case after case.
std::string written(const testsupport::TempFolder& folder, const std::string& text) {
  const std::string path = folder.file("scenario.toml");
  std::ofstream(path) << text;
  return path;
}

// Only the edge kind prints a value, as "edge pp=1". Every other kind prints as a quoted log line,
// keeping leading spaces such as those of " DESTRUCTION".
std::string describe(const event& seen) {
  if (seen.what == event::kind::edge) return "edge " + seen.text + "=" + std::to_string(seen.value);
  return "log \"" + seen.text + "\"";
}

// Prints "at" and "after" independently, so a moment holding neither yields an empty string. An
// action written with only `apres = "pp=1"` shows "after edge pp=1 #1 +0", which makes the
// defaults of `numero` and `delai` visible in the expected text.
std::string describe(const banc::moment& when) {
  std::ostringstream out;
  if (when.at) out << "at " << *when.at;
  if (when.after) out << "after " << describe(*when.after) << " #" << when.occurrence << " +" << when.delay;
  return out.str();
}

std::string describe(const banc::fault& broken) {
  // Starts from the magazine's name and lets any of the three recognised target alternatives
  // replace it, so every other alternative of `target` prints as the magazine.
  std::string what = magazine_jam_name;
  if (auto input = std::get_if<input_number>(&broken.target)) what = fault_name(*input, broken.sensor);
  if (auto output = std::get_if<output_number>(&broken.target)) what = fault_name(*output, broken.actuator);
  if (auto part = std::get_if<slow_part>(&broken.target)) what = fault_name(*part);
  // The end moment is appended only when `until` holds a value, so an open-ended fault reads "from
  // at 0" alone.
  return what + ", from " + describe(broken.from) + (broken.until ? ", until " + describe(*broken.until) : "");
}

// Visitor over the check variant, with one overload per alternative, each appending to `out`.
// Optional times go through std::to_string, which prints six decimals, hence "before 90.000000" in
// the expected model.
struct check_text {
  std::ostringstream out;
  void operator()(const banc::count_check& c) {
    out << describe(c.what) << " >= " << c.at_least << (c.before ? " before " + std::to_string(*c.before) : "");
  }
  void operator()(const banc::order_check& c) {
    // Appends "; " after every event, including the last, which is why the expected order line
    // ends with a trailing "; ".
    for (const event& seen : c.events) out << describe(seen) << "; ";
  }
  // Prints the enumerator's integer, so the three `jamais` names must map to 0, 1 and 2 in file
  // order.
  void operator()(const banc::never_check& c) { out << "never " << static_cast<int>(c.what); }
  void operator()(const banc::outputs_zero_check& c) { out << describe(c.after) << " within " << c.cycles; }
  void operator()(const banc::message_check& c) {
    out << "/" << c.pattern << "/" << (c.before ? " before " + std::to_string(*c.before) : "");
  }
  void operator()(const banc::controller_check& c) {
    out << (c.running ? "running" : "ended") << (c.status ? " " + std::to_string(*c.status) : "");
  }
};

// The model, one line per item, with the line each came from.
std::string describe(const banc::scenario& read) {
  // Groups items by kind (actions, then faults, then checks), whatever their order in the file.
  // Each line is prefixed with the source line kept in the model.
  std::ostringstream out;
  out << read.name << ", " << read.limit << " s\n";
  for (const banc::action& act : read.actions) {
    out << act.line << ": button " << static_cast<int>(act.which) << " " << describe(act.when) << " for " << act.hold
        << "\n";
  }
  for (const banc::fault& broken : read.faults) out << broken.line << ": " << describe(broken) << "\n";
  for (const banc::check& checked : read.checks) {
    check_text text;
    // A fresh visitor per check keeps one check's text out of the next.
    std::visit(text, checked.what);
    out << checked.line << ": [" << checked.name << "] " << text.out.str() << "\n";
  }
  return out.str();
}

TEST(ScenarioFile, EveryKeyIsReadIntoTheModelAndCommentsAreAllowed) {
  const testsupport::TempFolder folder("banc_scenario");
  // The expected output shows the defaults this file leaves out: a hold of 0.2, occurrence 1 and
  // delay 0 after an event, a count of 1, and 1 cycle. It also shows that checks without `nom` get
  // a name built from their keys.
  const std::string path = written(folder, R"(# a teacher's file
nom = "tout"       # shown in every report
limite = 120

[[action]]
temps = 0.5
bouton = "DC"
duree = 0.3
[[action]]
apres = "TRANSFERT"
numero = 2
delai = 0.25
bouton = "piece"
[[action]]
apres = "pp=1"
bouton = "interv."
[[action]]
temps = 1
bouton = "couvercle"
[[action]]
temps = 2
bouton = "INIT"
[[action]]
temps = 3
bouton = "AC"
[[action]]
temps = 4
bouton = "ATU"
[[action]]
temps = 5
bouton = "PV"
duree = 0

[[defaut]]
capteur = "p2ok"
valeur = 0
de = 10.0
jusqua = 30
[[defaut]]
capteur = "colle"
valeur = 1
de = 0
[[defaut]]
actionneur = "MT"
etat = "mort"
de_apres = " DESTRUCTION"
numero = 3
delai = 1.5
jusqua_apres = "MT=0"
jusqua_numero = 2
jusqua_delai = 0.5
[[defaut]]
actionneur = "BZ3"
etat = "force"
de = 1
jusqua_apres = "INIT"
[[defaut]]
verin = "poste3"
etat = "lent"
de = 2
[[defaut]]
magasin = "bloque"
de = 3
[[defaut]]
tapis = "amenage"
etat = "glisse"
de = 4

[[verif]]
compte = " DESTRUCTION"
nombre = 5
avant = 90.0
[[verif]]
nom = "une boite"
compte = "colle=1"
[[verif]]
ordre = [
  "TRANSFERT",     # the box on the main belt
  "ENCOLLAGE !",
  " DESTRUCTION",
]
[[verif]]
jamais = "couvercle_hors_colle"
[[verif]]
jamais = "sortie_pendant_atu"
[[verif]]
jamais = "contact_boites"
[[verif]]
sorties_nulles_apres = "atu=1"
cycles = 2
[[verif]]
sorties_nulles_apres = "ATU"
[[verif]]
message = "chien de garde.*poste [0-9]"
avant = 30.5
[[verif]]
controleur = "en_marche"
[[verif]]
controleur = "termine"
statut = 0
[[verif]]
controleur = "termine"
)");
  banc::scenario_error error;
  // `error` is examined only when the read fails; its message is printed if the assertion stops
  // the test.
  const std::optional<banc::scenario> read = banc::read_scenario(path, error);
  ASSERT_TRUE(read) << error.message;
  EXPECT_EQ(read->file, path);
  // Three raw strings are concatenated, one for each section of the model, so each part can be
  // read apart.
  EXPECT_EQ(describe(*read), R"(tout, 120 s
5: button 4 at 0.5 for 0.3
9: button 0 after log "TRANSFERT" #2 +0.25 for 0.2
14: button 2 after edge pp=1 #1 +0 for 0.2
17: button 1 at 1 for 0.2
20: button 3 at 2 for 0.2
23: button 5 at 3 for 0.2
26: button 6 at 4 for 0.2
29: button 7 at 5 for 0
)"
                                R"(34: capteur p2ok bloque a 0, from at 10, until at 30
39: capteur colle bloque a 1, from at 0
43: actionneur MT mort, from after log " DESTRUCTION" #3 +1.5, until after edge MT=0 #2 +0.5
52: actionneur BZ3 force, from at 1, until after log "INIT" #1 +0
57: verin poste3 lent, from at 2
61: magasin bloque, from at 3
64: tapis amenee patine, from at 4
)"
                                R"(69: [compte " DESTRUCTION" >= 5 avant 90 s] log " DESTRUCTION" >= 5 before 90.000000
73: [une boite] edge colle=1 >= 1
76: [ordre "TRANSFERT", "ENCOLLAGE !", " DESTRUCTION"] log "TRANSFERT"; log "ENCOLLAGE !"; log " DESTRUCTION"; 
82: [jamais couvercle_hors_colle] never 0
84: [jamais sortie_pendant_atu] never 1
86: [jamais contact_boites] never 2
88: [sorties_nulles_apres "atu=1" en 2 cycles] edge atu=1 within 2
91: [sorties_nulles_apres "ATU" en 1 cycle] log "ATU" within 1
93: [message "chien de garde.*poste [0-9]" avant 30.5 s] /chien de garde.*poste [0-9]/ before 30.500000
96: [controleur en_marche] running
98: [controleur termine statut 0] ended 0
101: [controleur termine] ended
)");
}

// A faulty file: its text (after two good lines when `after_head`) and the one message.
struct faulty_file {
  // Label printed with any failure, to tell cases apart.
  const char* fault;
  const char* text;
  // The whole text after the path and colon, starting with the line number.
  const char* message;  // after "file:"
  bool after_head = true;
};

// The two required top-level keys, valid, so only the text that follows can be at fault.
const char* const head = "nom = \"s\"\nlimite = 10\n";

const faulty_file faulty_files[] = {
    {"toml syntax", "nom = \"s\"\nlimite = = 3\n", "2: Error while parsing value: could not determine value type",
     false},
    {"unknown top key", "nom = \"s\"\nlimite = 10\ntmps = 1\n", "3: cle inconnue \"tmps\"", false},
    {"missing name", "# rien\nlimite = 10\n", "1: \"nom\" manquant", false},
    {"missing limit", "nom = \"s\"\n", "1: \"limite\" manquant", false},
    {"name not text", "nom = 3\nlimite = 10\n", "1: \"nom\" doit etre un texte", false},
    {"empty name", "nom = \"\"\nlimite = 10\n", "1: \"nom\" vide", false},
    {"zero limit", "nom = \"s\"\nlimite = 0\n", "2: \"limite\" doit etre > 0", false},
    {"endless limit", "nom = \"s\"\nlimite = 1e7\n", "2: \"limite\" doit etre <= 1000000", false},
    {"infinite limit", "nom = \"s\"\nlimite = inf\n", "2: \"limite\" doit etre un nombre", false},
    {"limit as text", "nom = \"s\"\nlimite = \"10\"\n", "2: \"limite\" doit etre un nombre", false},
    {"action as one table", "[action]\ntemps = 1\nbouton = \"DC\"\n", "3: \"action\" doit s'ecrire [[action]]"},

    {"unknown action key", "[[action]]\ntmps = 1\nbouton = \"DC\"\n", "4: cle inconnue \"tmps\""},
    {"first unknown key in the file", "[[action]]\nzz = 1\naa = 2\n", "4: cle inconnue \"zz\""},
    {"time and event together", "[[action]]\ntemps = 1\napres = \"TRANSFERT\"\nbouton = \"DC\"\n",
     "5: \"temps\" et \"apres\" ensemble"},
    {"no moment", "\n[[action]]\nbouton = \"DC\"\n", "4: ni \"temps\" ni \"apres\""},
    {"negative time", "[[action]]\ntemps = -0.5\nbouton = \"DC\"\n", "4: \"temps\" doit etre >= 0"},
    {"time past any run", "[[action]]\ntemps = 1e300\nbouton = \"DC\"\n", "4: \"temps\" doit etre <= 1000000"},
    {"time as text", "[[action]]\ntemps = \"1\"\nbouton = \"DC\"\n", "4: \"temps\" doit etre un nombre"},
    {"button spelling", "[[action]]\ntemps = 1\nbouton = \"dc\"\n", "5: bouton inconnu \"dc\""},
    {"no button", "[[action]]\ntemps = 1\n", "3: \"bouton\" manquant"},
    {"negative hold", "[[action]]\ntemps = 1\nbouton = \"PV\"\nduree = -1\n", "6: \"duree\" doit etre >= 0"},
    {"occurrence zero", "[[action]]\napres = \"TRANSFERT\"\nnumero = 0\nbouton = \"DC\"\n",
     "5: \"numero\" doit etre >= 1"},
    {"occurrence not whole", "[[action]]\napres = \"TRANSFERT\"\nnumero = 1.5\nbouton = \"DC\"\n",
     "5: \"numero\" doit etre un entier"},
    {"occurrence without event", "[[action]]\ntemps = 1\nnumero = 2\nbouton = \"DC\"\n",
     "5: \"numero\" sans \"apres\""},
    {"delay without event", "[[action]]\ntemps = 1\nbouton = \"DC\"\ndelai = 2\n", "6: \"delai\" sans \"apres\""},
    {"edge on unknown signal", "[[action]]\napres = \"ppp=1\"\nbouton = \"DC\"\n", "4: signal inconnu \"ppp\""},
    {"empty event", "[[action]]\napres = \"\"\nbouton = \"DC\"\n", "4: \"apres\" vide"},

    {"fault of nothing", "[[defaut]]\nde = 1\n",
     "3: ni \"capteur\" ni \"actionneur\" ni \"verin\" ni \"magasin\" ni \"tapis\""},
    {"two faults in one", "[[defaut]]\nmagasin = \"bloque\"\ncapteur = \"pp\"\nvaleur = 1\nde = 1\n",
     "5: \"capteur\" et \"magasin\" ensemble"},
    {"unknown sensor", "[[defaut]]\ncapteur = \"ppp\"\nvaleur = 1\nde = 1\n", "4: signal inconnu \"ppp\""},
    {"button as sensor", "[[defaut]]\ncapteur = \"dc\"\nvaleur = 1\nde = 1\n", "4: \"dc\" n'est pas un capteur"},
    {"output as sensor", "[[defaut]]\ncapteur = \"MT\"\nvaleur = 1\nde = 1\n", "4: \"MT\" n'est pas un capteur"},
    {"sensor value 2", "[[defaut]]\ncapteur = \"pp\"\nvaleur = 2\nde = 1\n", "5: \"valeur\" doit etre 0 ou 1"},
    {"sensor without value", "[[defaut]]\ncapteur = \"pp\"\nde = 1\n", "3: \"valeur\" manquant"},
    {"timer as actuator", "[[defaut]]\nactionneur = \"TIMER10\"\netat = \"mort\"\nde = 1\n",
     "4: \"TIMER10\" n'est pas un actionneur"},
    {"input as actuator", "[[defaut]]\nactionneur = \"pp\"\netat = \"mort\"\nde = 1\n",
     "4: \"pp\" n'est pas un actionneur"},
    {"actuator state", "[[defaut]]\nactionneur = \"MT\"\netat = \"lent\"\nde = 1\n", "5: etat inconnu \"lent\""},
    {"unknown jack", "[[defaut]]\nverin = \"amenee\"\netat = \"lent\"\nde = 1\n", "4: verin inconnu \"amenee\""},
    {"jack state", "[[defaut]]\nverin = \"presse\"\netat = \"mort\"\nde = 1\n", "5: etat inconnu \"mort\""},
    {"magazine state", "[[defaut]]\nmagasin = \"vide\"\nde = 1\n", "4: magasin inconnu \"vide\""},
    {"unknown belt", "[[defaut]]\ntapis = \"principal\"\netat = \"glisse\"\nde = 1\n",
     "4: tapis inconnu \"principal\""},
    {"belt state", "[[defaut]]\ntapis = \"amenage\"\netat = \"mort\"\nde = 1\n", "5: etat inconnu \"mort\""},
    {"state of a sensor", "[[defaut]]\ncapteur = \"pp\"\nvaleur = 1\netat = \"mort\"\nde = 1\n",
     "6: \"etat\" ne va pas avec \"capteur\""},
    {"fault without start", "[[defaut]]\nmagasin = \"bloque\"\n", "3: ni \"de\" ni \"de_apres\""},
    {"end before start", "[[defaut]]\nmagasin = \"bloque\"\nde = 5\njusqua = 5\n",
     "6: \"jusqua\" doit etre > \"de\""},
    {"end occurrence without end event", "[[defaut]]\nmagasin = \"bloque\"\nde = 5\njusqua_numero = 2\n",
     "6: \"jusqua_numero\" sans \"jusqua_apres\""},
    {"negative end", "[[defaut]]\nmagasin = \"bloque\"\nde_apres = \"pp=1\"\njusqua = -1\n",
     "6: \"jusqua\" doit etre >= 0"},

    {"check of nothing", "[[verif]]\nnom = \"x\"\n",
     "3: ni \"compte\" ni \"ordre\" ni \"jamais\" ni \"sorties_nulles_apres\" ni \"message\" ni \"controleur\""},
    {"two checks in one", "[[verif]]\njamais = \"contact_boites\"\ncompte = \"TRANSFERT\"\n",
     "5: \"compte\" et \"jamais\" ensemble"},
    {"unknown check key", "[[verif]]\ncompte = \"TRANSFERT\"\nnombres = 2\n", "5: cle inconnue \"nombres\""},
    {"count zero", "[[verif]]\ncompte = \"TRANSFERT\"\nnombre = 0\n", "5: \"nombre\" doit etre >= 1"},
    {"cycles with count", "[[verif]]\ncompte = \"TRANSFERT\"\ncycles = 2\n", "5: \"cycles\" ne va pas avec \"compte\""},
    {"before with order", "[[verif]]\nordre = [\"A\", \"B\"]\navant = 2\n", "5: \"avant\" ne va pas avec \"ordre\""},
    {"empty order", "[[verif]]\nordre = []\n", "4: \"ordre\" vide"},
    {"order not a list", "[[verif]]\nordre = \"A\"\n", "4: \"ordre\" doit etre un tableau"},
    {"number in order", "[[verif]]\nordre = [\n  \"A\",\n  3,\n]\n", "6: \"ordre\" doit etre un tableau de textes"},
    {"unknown signal in order", "[[verif]]\nordre = [\n  \"A\",\n  \"foo=1\",\n]\n", "6: signal inconnu \"foo\""},
    {"empty event in order", "[[verif]]\nordre = [\"A\", \"\"]\n", "4: evenement vide dans \"ordre\""},
    {"unknown never", "[[verif]]\njamais = \"collision\"\n", "4: jamais inconnu \"collision\""},
    {"zero cycles", "[[verif]]\nsorties_nulles_apres = \"atu=1\"\ncycles = 0\n", "5: \"cycles\" doit etre >= 1"},
    {"bad regex", "[[verif]]\nmessage = \"poste (1\"\n", "4: expression reguliere incorrecte \"poste (1\""},
    {"unknown controller state", "[[verif]]\ncontroleur = \"arrete\"\n", "4: controleur inconnu \"arrete\""},
    {"status while running", "[[verif]]\ncontroleur = \"en_marche\"\nstatut = 0\n",
     "5: \"statut\" ne va pas avec \"en_marche\""},
    {"status out of range", "[[verif]]\ncontroleur = \"termine\"\nstatut = 256\n", "5: \"statut\" doit etre <= 255"},
    {"empty check name", "[[verif]]\nnom = \"\"\njamais = \"contact_boites\"\n", "4: \"nom\" vide"},
};

// Every case must fail and produce exactly one message, so a case that reported a second fault, or
// the wrong line, would fail here.
TEST(ScenarioFile, EveryFaultyFileIsRefusedWithItsLineAndReason) {
  const testsupport::TempFolder folder("banc_scenario");
  for (const faulty_file& faulty : faulty_files) {
    // The std::string is needed because `head` and `faulty.text` are both const char*, and the
    // conditional on its own would not concatenate.
    const std::string path = written(folder, (faulty.after_head ? head : "") + std::string(faulty.text));
    banc::scenario_error error;
    EXPECT_FALSE(banc::read_scenario(path, error)) << faulty.fault;
    EXPECT_EQ(error.message, path + ":" + faulty.message) << faulty.fault;
  }
}

TEST(ScenarioFile, AFileThatCannotBeReadIsRefusedAtLineZero) {
  const testsupport::TempFolder folder("banc_scenario");
  const std::pair<std::string, const char*> unreadable[] = {
      {folder.file("absent.toml"), "No such file or directory"},
      {folder.path(), "Is a directory"},
  };
  for (const auto& [path, reason] : unreadable) {
    banc::scenario_error error;
    EXPECT_FALSE(banc::read_scenario(path, error));
    EXPECT_EQ(error.message, path + ":0: fichier illisible: " + reason);
  }
}

// `known` is what parse_event returns. `subject` is the expected `text`: the signal name for an
// edge, or the whole string for a log line.
struct event_case {
  const char* text;
  bool known;
  event::kind what;
  const char* subject;
  int value;
};

// An edge needs an exact signal name, "=" and 0 or 1, with no spaces. Anything else, such as
// "pp=2", "pp = 1" or "=1", is kept whole as a log line and accepted. An edge on a name that is
// not known, including "Pp" with its wrong case, is still parsed as an edge but refused.
const event_case event_cases[] = {
    {"TRANSFERT", true, event::kind::log_line, "TRANSFERT", 0},
    {" DESTRUCTION", true, event::kind::log_line, " DESTRUCTION", 0},
    {"DEFAUT capteur p2ok bloque a 0", true, event::kind::log_line, "DEFAUT capteur p2ok bloque a 0", 0},
    {"pp=1", true, event::kind::edge, "pp", 1},
    {"MT=0", true, event::kind::edge, "MT", 0},
    {"timer10t=1", true, event::kind::edge, "timer10t", 1},
    {"TIMER10=1", true, event::kind::edge, "TIMER10", 1},
    {"pp=2", true, event::kind::log_line, "pp=2", 0},
    {"pp = 1", true, event::kind::log_line, "pp = 1", 0},
    {"=1", true, event::kind::log_line, "=1", 0},
    {"foo=1", false, event::kind::edge, "foo", 1},
    {"Pp=1", false, event::kind::edge, "Pp", 1},
};

TEST(ScenarioEvent, AnEdgeIsASignalWithZeroOrOneAndEverythingElseALogLine) {
  for (const event_case& expected : event_cases) {
    event parsed;
    EXPECT_EQ(banc::parse_event(expected.text, parsed), expected.known) << expected.text;
    EXPECT_EQ(parsed.what, expected.what) << expected.text;
    EXPECT_EQ(parsed.text, expected.subject) << expected.text;
    EXPECT_EQ(parsed.value, expected.value) << expected.text;
    // `source` keeps the text exactly as written, whichever kind it parsed to.
    EXPECT_EQ(parsed.source, expected.text);
  }
}

}  // namespace
