// What a student does with an installed copy, with the commands of the pages and nothing
// of the build tree on any path: install into a fresh prefix, set up the environment,
// build the example controllers with pkg-config and with find_package, and run each of
// them, the Python one with the installed module, the reference controller and the
// recorder, under the installed chaine on the display, feeding a box by a click.
#include <gtest/gtest.h>

#include "doc_pages.h"
#include "doc_runs.h"
#include "eventually.h"
#include "fault_panel_layout.h"
#include "pixels.h"
#include "printed_text.h"
#include "process.h"
#include "xscreen.h"

#include <FL/Enumerations.H>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ProcessResult;
using testsupport::run_process;
using testsupport::XScreen;

// The pages' session after "install-kit": the home holds the prefix (~/atelier), and
// every later block runs after "prefix-environment".
struct Installed {
  docs::Session session;
  std::string prefix;
  ProcessResult install;

  Installed() : prefix(session.home + "/atelier") {
    install = session.run(docs::command_block("install-kit"), 600);
    session.prelude = docs::command_block("prefix-environment").text;
  }
  ProcessResult run(const std::string& name) const { return session.run(docs::command_block(name)); }
};

Installed* installed = nullptr;

class InstalledPrefix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installed = new Installed; }
  static void TearDownTestSuite() {
    delete installed;
    installed = nullptr;
  }
};

TEST_F(InstalledPrefix, HoldsTheProgramsLibrariesHeadersAndPackageFiles) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.out << installed->install.err;
  for (const char* file : {"bin/chaine", "bin/manuel", "bin/automate", "bin/chronogramme", "bin/objets_demo",
                           "bin/banc", "bin/passerelle", "bin/grafcet",
                           "share/atelier-chaine/scenarios/une_boite.toml",
                           "share/atelier-chaine/scenarios/tapis_mort.toml",
                           "share/doc/atelier-chaine/examples/controleur_exemple.c",
                           "share/doc/atelier-chaine/examples/grafcet/ligne_complete.graf",
                           "share/doc/atelier-chaine/examples/CMakeLists.txt", "share/man/man1/chaine.1.gz",
                           "share/man/man1/passerelle.1.gz", "share/man/man1/grafcet.1.gz",
                           "share/man/man3/ioshare.3.gz",
                           "lib/libioshare.a", "lib/libioshare.so", "include/ioshare/ioshare_c.h",
                           "include/ioshare/IOshare.h", "include/ioshare/shared_block.h", "lib/pkgconfig/ioshare.pc",
                           "lib/cmake/ioshare/ioshareConfig.cmake", PYTHON_DIR "/ioshare.py"})
    EXPECT_TRUE(std::filesystem::exists(installed->prefix + "/" + file)) << file;
}

// The environment block ends with the import that shows the module of the prefix,
// which loads the prefix's library.
TEST_F(InstalledPrefix, PythonImportsTheInstalledModuleWithTheDocumentedPath) {
  docs::CommandBlock check{"", "", "python3 -B -c 'import ioshare; ioshare._library()'\n"};
  ProcessResult r = installed->session.run(check);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, installed->prefix + "/" PYTHON_DIR "/ioshare.py\n") << r.err;
}
// pip builds the module with the backend at hand and nothing from the index. It builds
// in the source folder, so from a copy.
TEST_F(InstalledPrefix, PipInstallsTheModuleWithoutDownloading) {
  const std::string source = installed->session.home + "/python";
  std::filesystem::create_directories(source);
  for (const char* file : {"pyproject.toml", "ioshare.py"})
    std::filesystem::copy_file(PYTHON_SOURCE_DIR "/" + std::string(file), source + "/" + file);
  ProcessResult pip = run_process({PYTHON, "-m", "pip", "install", "--quiet", "--no-index", "--no-build-isolation",
                                   "--no-deps", "--target", installed->session.home + "/site", source},
                                  300);
  ASSERT_EQ(pip.status, 0) << pip.out << pip.err;
  ProcessResult r = run_process({"/usr/bin/env", "PYTHONPATH=" + installed->session.home + "/site", PYTHON, "-B", "-c",
                                 "import ioshare; print(ioshare.__file__)"});
  EXPECT_EQ(r.out, installed->session.home + "/site/ioshare.py\n") << r.err;
}

// manuel is found on the PATH, which holds the prefix's bin and the system's folders
// only: chaine's child runs the prefix's manuel. This process adopts it when chaine
// ends, to end it, as its acknowledgement of the end waits for a person.
TEST_F(InstalledPrefix, ChaineManuelStartsFromThePrefixPath) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  XScreen screen;
  ASSERT_EQ(screen.find_window("manuel", 0), 0u) << "a panel of another run is still on the display";
  docs::BlockRun chaine(installed->session, docs::command_block("chaine-manuel"));
  pid_t chaine_pid = 0;
  testsupport::Window line = docs::line_window(screen, chaine, chaine_pid, 30);
  ASSERT_NE(line, 0u) << chaine.err_so_far();
  EXPECT_NE(screen.find_window("manuel", 30), 0u) << chaine.err_so_far();
  pid_t manuel = -1;
  testsupport::eventually(
      [&] { return (manuel = docs::child_running(chaine_pid, installed->prefix + "/bin/manuel")) > 0; }, 10);
  EXPECT_GT(manuel, 0) << "no manuel of the prefix running";
  // Closed as the window manager does: manuel's panel may lie over the "quit" button.
  screen.request_close(line);
  EXPECT_EQ(chaine.wait(30).status, 0);
  if (manuel > 0) {
    kill(manuel, SIGTERM);
    waitpid(manuel, nullptr, 0);
  }
}

// What the page shows under the command is what it prints, byte for byte, after what
// the environment block prints before it.
TEST_F(InstalledPrefix, ChaineHelpEndsAtOnceWithTheDocumentedSynopsis) {
  const std::string environment = installed->session.run({"", "", ""}).out;
  ProcessResult r = installed->run("chaine-help");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.substr(0, environment.size()), environment) << r.out;
  EXPECT_EQ(r.out.substr(environment.size()), docs::output_block("chaine-help"));
  EXPECT_EQ(r.err, "");
}

TEST_F(InstalledPrefix, ObjetsDemoOpensItsWindowAndEndsWhenClosed) {
  XScreen screen;
  docs::BlockRun demo(installed->session, docs::command_block("objets-demo"));
  testsupport::Window window = screen.find_window("objets", 30);
  ASSERT_NE(window, 0u) << demo.err_so_far();
  screen.request_close(window);
  ProcessResult r = demo.wait(30);
  EXPECT_EQ(r.status, 0) << r.err;
}

const char kClamped[] = "controleur_exemple: piece bridee au poste 1\n";
const char kReleased[] = "controleur_exemple: piece liberee\n";
const std::string kOneExample = std::string("TRANSFERT\n") + kClamped + kReleased +
                                " DESTRUCTION\ncontroleur_exemple: terminaison recue\n";

// One run of an example: the box is fed by a click on "piece"; it stops at station 1,
// stays there clamped, then runs on to the end of the line.
void run_example(XScreen& screen, docs::BlockRun& run, pid_t& chaine, int n) {
  testsupport::Window line = docs::line_window(screen, run, chaine, 300);
  ASSERT_NE(line, 0u) << run.err_so_far();
  docs::click(screen, line, docs::kPiece);
  ASSERT_TRUE(docs::wait_for_count(run, kClamped, n, 120)) << run.err_so_far();
  // Held, the box spans x = 286 to 336: its middle is yellow, the belt just past it is not.
  const testsupport::Rgb box = testsupport::rgb_of(FL_YELLOW);
  auto held_at_station_1 = [&] { return screen.pixel(line, 311, 470) == box && screen.pixel(line, 346, 470) != box; };
  EXPECT_TRUE(held_at_station_1());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (testsupport::count_of(run.err_so_far(), kReleased) < n) {
    EXPECT_TRUE(held_at_station_1()) << "the box left station 1 while clamped";
  }
  ASSERT_TRUE(docs::wait_for_count(run, " DESTRUCTION\n", n, 120)) << run.err_so_far();
  docs::click(screen, line, docs::kQuit);
  ASSERT_TRUE(docs::wait_for_count(run, "controleur_exemple: terminaison recue\n", n, 30)) << run.err_so_far();
}

// Each chaine line of the block is one run; the block's whole log is theirs, in turn.
void run_examples_block(const docs::Session& session, const std::string& name, int runs) {
  XScreen screen;
  docs::BlockRun run(session, docs::command_block(name));
  pid_t chaine = 0;
  for (int n = 1; n <= runs; ++n) ASSERT_NO_FATAL_FAILURE(run_example(screen, run, chaine, n)) << "run " << n;
  ProcessResult r = run.wait(60);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::string expected;
  for (int n = 0; n < runs; ++n) expected += kOneExample;
  EXPECT_EQ(r.err, expected);
}

// The C++ and the C example built with pkg-config, then the Python one.
TEST_F(InstalledPrefix, ExamplesBuiltWithPkgConfigAndInPythonHoldTheBoxAtStationOne) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  run_examples_block(installed->session, "examples-pkg-config", 3);
}

TEST_F(InstalledPrefix, ExampleBuiltWithFindPackageHoldsTheBoxAtStationOne) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  run_examples_block(installed->session, "examples-cmake", 1);
}

// A compiler whose own default is C++14 (g++ 10 and older): the examples' CMakeLists.txt
// must ask for the C++17 that the installed headers are written in.
TEST_F(InstalledPrefix, ExamplesAreCompiledAsCpp17WhereTheCompilerDefaultsToCpp14) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  docs::CommandBlock block = docs::command_block("examples-cmake");
  std::string line = docs::command_lines(block).front();
  for (std::size_t at = line.find("build-exemples"); at != std::string::npos; at = line.find("build-exemples", at + 20))
    line.replace(at, 14, "build-exemples-cpp14");
  ProcessResult r = installed->session.run({block.page, block.name, "export CXXFLAGS=-std=gnu++14 VERBOSE=1\n" + line + "\n"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("-std=gnu++17"), std::string::npos) << r.out;
}

// The reference controller runs one box, then the same run is recorded and read back
// with sigrok and gtkwave, as the page on charts gives it.
TEST_F(InstalledPrefix, AutomateRunsTheLineAndItsRecordingIsReadBySigrokAndGtkwave) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  XScreen screen;
  docs::BlockRun run(installed->session, docs::command_block("automate-and-chart"));
  pid_t chaine = 0;
  for (int n = 1; n <= 2; ++n) {
    testsupport::Window line = docs::line_window(screen, run, chaine, 60);
    ASSERT_NE(line, 0u) << run.err_so_far();
    ASSERT_TRUE(docs::wait_for_count(run, "automate: en attente de DC\n", n, 30)) << run.err_so_far();
    ASSERT_NO_FATAL_FAILURE(docs::hold(screen, line, docs::kDc));
    docs::click(screen, line, docs::kPiece);
    ASSERT_TRUE(docs::wait_for_count(run, " DESTRUCTION\n", n, 120)) << run.err_so_far();
    docs::click(screen, line, docs::kQuit);
    ASSERT_TRUE(docs::wait_for_count(run, "automate: terminaison recue\n", n, 30)) << run.err_so_far();
  }
  testsupport::Window viewer = screen.find_window("GTKWave - " + installed->session.home + "/run.vcd", 60);
  ASSERT_NE(viewer, 0u) << run.out_so_far() << run.err_so_far();
  screen.request_close(viewer);
  ProcessResult r = run.wait(60);
  EXPECT_EQ(r.status, 0) << r.err;
  // sigrok's lines: the five channels asked for, one character a sample.
  for (const char* channel : {"\npp:", "\np1ok:", "\nDEPOSE:", "\ncolle:", "\nMT:"})
    EXPECT_NE(r.out.find(channel), std::string::npos) << channel << " in\n" << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("Acquisition with 5/37 channels at 200 Hz"), std::string::npos) << r.out.substr(0, 2000);
}

// The teacher's run of the faults page: p2ok stuck at 0 set on the panel, the box goes by
// uncovered and automate says so; set back to normal, the next box is covered; sigrok
// then shows the recording.
TEST_F(InstalledPrefix, TeacherFaultsRunIsRecordedAndSigrokShowsIt) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  namespace layout = fault_panel_layout;
  constexpr int p2ok_row = 7;
  const int p2ok_y = layout::sensor_row_y(p2ok_row) + layout::row_height / 2;
  XScreen screen;
  docs::BlockRun run(installed->session, docs::command_block("teacher-faults"));
  pid_t chaine = 0;
  testsupport::Window line = docs::line_window(screen, run, chaine, 60);
  ASSERT_NE(line, 0u) << run.err_so_far();
  testsupport::Window panel = screen.find_window("defauts", 30);
  ASSERT_NE(panel, 0u) << run.err_so_far();
  ASSERT_TRUE(docs::wait_for_count(run, "automate: en attente de DC\n", 1, 30)) << run.err_so_far();
  ASSERT_NO_FATAL_FAILURE(docs::hold(screen, line, docs::kDc));
  testsupport::click(screen, panel, layout::choice_x(1) + 10, p2ok_y);
  ASSERT_TRUE(docs::wait_for_count(run, "DEFAUT capteur p2ok bloque a 0\n", 1, 30)) << run.err_so_far();
  docs::click(screen, line, docs::kPiece);
  ASSERT_TRUE(docs::wait_for_count(run, "automate: etape \"couvercle pret\" bloquee: p2ok attendu", 1, 120))
      << run.err_so_far();
  ASSERT_TRUE(docs::wait_for_count(run, " DESTRUCTION\n", 1, 120)) << run.err_so_far();
  testsupport::click(screen, panel, layout::choice_x(0) + 10, p2ok_y);
  ASSERT_TRUE(docs::wait_for_count(run, "DEFAUT efface: capteur p2ok bloque a 0\n", 1, 30)) << run.err_so_far();
  docs::click(screen, line, docs::kPiece);
  ASSERT_TRUE(docs::wait_for_count(run, "ENCOLLAGE !\n", 1, 120)) << run.err_so_far();
  ASSERT_TRUE(docs::wait_for_count(run, " DESTRUCTION\n", 2, 120)) << run.err_so_far();
  docs::click(screen, line, docs::kQuit);
  ProcessResult r = run.wait(60);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* channel : {"\np2ok:", "\nvide:", "\nASPI:", "\nMT:"})
    EXPECT_NE(r.out.find(channel), std::string::npos) << channel << " in\n" << r.out.substr(0, 2000);
}

// The chart page's commands: a chart checked silently, the whole line's chart run with
// its window and a box glued and lidded, the same chart graded by banc.
TEST_F(InstalledPrefix, ChartsAreCheckedRunWithTheirViewAndGraded) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  ProcessResult checked = installed->run("grafcet-verifie");
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.err, "");

  XScreen screen;
  {
    docs::BlockRun run(installed->session, docs::command_block("chaine-grafcet"));
    pid_t chaine = 0;
    testsupport::Window line = docs::line_window(screen, run, chaine, 60);
    ASSERT_NE(line, 0u) << run.err_so_far();
    ASSERT_NE(screen.find_window("grafcet", 30), 0u) << run.err_so_far();
    run_process({"/usr/bin/xdotool", "windowraise", std::to_string(line)});
    ASSERT_NO_FATAL_FAILURE(docs::hold(screen, line, docs::kDc));
    docs::click(screen, line, docs::kPiece);
    ASSERT_TRUE(docs::wait_for_count(run, "ENCOLLAGE !\n", 1, 120)) << run.err_so_far();
    ASSERT_TRUE(docs::wait_for_count(run, " DESTRUCTION\n", 1, 120)) << run.err_so_far();
    docs::click(screen, line, docs::kQuit);
    ProcessResult r = run.wait(60);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("grafcet: terminaison recue\n"), std::string::npos) << r.err;
  }

  ProcessResult graded = installed->run("banc-grafcet");
  EXPECT_EQ(graded.status, 0) << graded.out << graded.err;
  EXPECT_NE(graded.out.find(" passed, 0 failed\n"), std::string::npos) << graded.out;
}

// Held for as long as it lives: an exclusive lock on a file named after a fixed port.
class PortTaken {
 public:
  explicit PortTaken(const char* lock_file) : fd_(open(lock_file, O_CREAT | O_RDWR | O_CLOEXEC, 0666)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~PortTaken() {
    if (fd_ >= 0) close(fd_);
  }
  PortTaken(const PortTaken&) = delete;
  PortTaken& operator=(const PortTaken&) = delete;

 private:
  int fd_;
};

// The PLC page's two terminals: the line with its gateway, and mbpoll reading the inputs
// and the clock and switching the main belt on.
TEST_F(InstalledPrefix, MbpollReadsAndWritesTheLineThroughTheGateway) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  // The page's port is one per machine: the other build's run of this test waits here.
  const PortTaken port_5020("/tmp/atelier-chaine-port-5020.lock");
  XScreen screen;
  docs::BlockRun run(installed->session, docs::command_block("passerelle-start"));
  pid_t chaine = 0;
  testsupport::Window line = docs::line_window(screen, run, chaine, 60);
  ASSERT_NE(line, 0u) << run.err_so_far();
  ASSERT_TRUE(docs::wait_for_count(run, "passerelle: a l'ecoute sur 127.0.0.1:5020\n", 1, 30)) << run.err_so_far();
  ProcessResult polled = installed->run("passerelle-mbpoll");
  EXPECT_EQ(polled.status, 0) << polled.out << polled.err;
  // 23 inputs, the clock's two words, and the coil written.
  EXPECT_NE(polled.out.find("[22]: \t"), std::string::npos) << polled.out;
  EXPECT_NE(polled.out.find("[101]: \t"), std::string::npos) << polled.out;
  EXPECT_NE(polled.out.find("Written 1 references."), std::string::npos) << polled.out;
  docs::click(screen, line, docs::kQuit);
  ProcessResult r = run.wait(60);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("passerelle: terminaison recue\n"), std::string::npos) << r.err;
}

// The graded runs of the banc page: the shipped scenarios pass with automate, prove reads
// the TAP report; a student's controller graded by the CI script fails with its reports.
TEST_F(InstalledPrefix, BancGradesAutomateAndTheCiScriptGradesAStudentsController) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  ProcessResult graded = installed->run("banc-automate");
  EXPECT_EQ(graded.status, 0) << graded.out << graded.err;
  EXPECT_NE(graded.out.find(" passed, 0 failed\n"), std::string::npos) << graded.out;
  EXPECT_NE(graded.out.find("Result: PASS"), std::string::npos) << graded.out;
  EXPECT_EQ(run_process({"/usr/bin/xmllint", "--noout", installed->session.home + "/rapport.xml"}).status, 0);

  ProcessResult student = installed->run("banc-noter");
  EXPECT_EQ(student.status, 1) << "the example fails the scenarios\n" << student.out << student.err;
  const std::string reports = installed->session.home + "/rapports/";
  ProcessResult xml = run_process({"/usr/bin/xmllint", "--xpath", "string(/testsuites/@failures)", reports + "rapport.xml"});
  EXPECT_EQ(xml.status, 0) << xml.err;
  EXPECT_NE(xml.out, "0") << xml.out;
  EXPECT_TRUE(std::filesystem::exists(reports + "une_boite.vcd")) << student.out;
  EXPECT_NE(testsupport::read_file(reports + "rapport.tap").find("TAP version 13\n"), std::string::npos);
}

}  // namespace
