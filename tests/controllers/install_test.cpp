// What a student does with an installed copy, and nothing of the build tree on any
// path: install into a fresh prefix, build the example controllers with pkg-config and
// with find_package, and run each of them, and the Python one with the installed
// module, under the installed chaine on the display, feeding a box by a click.
#include <gtest/gtest.h>

#include "eventually.h"
#include "pixels.h"
#include "process.h"
#include "xscreen.h"

#include <FL/Enumerations.H>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
using testsupport::run_process;
using testsupport::XScreen;

const std::string kExamples = EXAMPLES_DIR;

// The prefix and the student's own folder, made afresh by each test program.
struct Installed {
  std::string prefix;
  std::string work;              // where the student builds the examples
  std::vector<std::string> env;  // "/usr/bin/env -i" and only the prefix's paths
  ProcessResult install;

  Installed() {
    char folder[] = "/tmp/wbtest_prefix_XXXXXX";
    const std::string root = mkdtemp(folder);
    prefix = root + "/prefix";
    work = root + "/work";
    std::filesystem::create_directories(work);
    const char* display = std::getenv("DISPLAY");
    env = {"/usr/bin/env",
           "-i",
           "PATH=" + prefix + "/bin:/usr/bin:/bin",
           "PKG_CONFIG_PATH=" + prefix + "/lib/pkgconfig",
           "LD_LIBRARY_PATH=" + prefix + "/lib",
           "PYTHONPATH=" + prefix + "/" PYTHON_DIR,
           "HOME=" + work,
           std::string("DISPLAY=") + (display ? display : "")};
    // The display's credentials belong to the user's session, not to the build tree.
    if (const char* authority = std::getenv("XAUTHORITY")) env.push_back(std::string("XAUTHORITY=") + authority);
    install = run_process({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix}, 120);
  }
  ~Installed() { std::filesystem::remove_all(std::filesystem::path(prefix).parent_path()); }

  // "./x" names x in the student's folder; "@prefix" and "@work" stand for the folders.
  std::string resolved(std::string word) const {
    if (word.rfind("./", 0) == 0) word = work + word.substr(1);
    for (const auto& [tag, path] : {std::pair<std::string, std::string>{"@prefix", prefix}, {"@work", work}})
      for (auto at = word.find(tag); at != std::string::npos; at = word.find(tag)) word.replace(at, tag.size(), path);
    return word;
  }
  std::vector<std::string> with_env(const std::vector<std::string>& argv) const {
    std::vector<std::string> all = env;
    for (const std::string& word : argv) all.push_back(resolved(word));
    return all;
  }
  ProcessResult run(const std::vector<std::string>& argv) const { return run_process(with_env(argv), 300); }
};

// The build lines the README gives.
const std::string kPkgConfigCpp = "g++ " + kExamples + "/controleur_exemple.cpp $(pkg-config --cflags --libs ioshare) -o controleur_exemple_cpp";
const std::string kPkgConfigC = "gcc " + kExamples + "/controleur_exemple.c $(pkg-config --cflags --libs ioshare) -o controleur_exemple_c";
const std::vector<std::string> kFindPackageConfigure{CMAKE_COMMAND, "-S", kExamples, "-B", "./cmake", "-DCMAKE_PREFIX_PATH=@prefix"};
const std::vector<std::string> kFindPackageBuild{CMAKE_COMMAND, "--build", "./cmake"};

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
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  for (const char* file : {"bin/chaine", "bin/manuel", "bin/objets_demo", "lib/libioshare.a", "lib/libioshare.so",
                           "include/ioshare/ioshare_c.h", "include/ioshare/IOshare.h",
                           "include/ioshare/shared_block.h", "lib/pkgconfig/ioshare.pc",
                           "lib/cmake/ioshare/ioshareConfig.cmake", PYTHON_DIR "/ioshare.py"})
    EXPECT_TRUE(std::filesystem::exists(installed->prefix + "/" + file)) << file;
}

// The module is the prefix's: imported from there, it loads the prefix's library.
TEST_F(InstalledPrefix, PythonImportsTheInstalledModule) {
  ProcessResult r = installed->run({PYTHON, "-B", "-c", "import ioshare; print(ioshare.__file__); ioshare._library()"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, installed->prefix + "/" PYTHON_DIR "/ioshare.py\n");
}

// pip builds the module with the backend at hand and nothing from the index. It builds
// in the source folder, so from a copy.
TEST_F(InstalledPrefix, PipInstallsTheModuleWithoutDownloading) {
  const std::string source = installed->work + "/python";
  std::filesystem::create_directories(source);
  for (const char* file : {"pyproject.toml", "ioshare.py"})
    std::filesystem::copy_file(PYTHON_SOURCE_DIR "/" + std::string(file), source + "/" + file);
  ProcessResult pip = run_process({PYTHON, "-m", "pip", "install", "--quiet", "--no-index", "--no-build-isolation",
                                   "--no-deps", "--target", installed->work + "/site", source},
                                  300);
  ASSERT_EQ(pip.status, 0) << pip.out << pip.err;
  ProcessResult r = run_process({"/usr/bin/env", "PYTHONPATH=" + installed->work + "/site", PYTHON, "-B", "-c",
                                 "import ioshare; print(ioshare.__file__)"});
  EXPECT_EQ(r.out, installed->work + "/site/ioshare.py\n") << r.err;
}

// The running program `path` among the processes this one adopted, -1 when none.
pid_t adopted(const std::string& path) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t pid; children >> pid;) {
      std::error_code error;
      if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == path) return pid;
    }
  }
  return -1;
}

// manuel is found on the PATH, which holds the prefix's bin and the system's folders
// only. The shell that started it ends at once: this process adopts it, to see which
// program it runs and to end it, as its acknowledgement of the end waits for a person.
TEST_F(InstalledPrefix, ChaineManuelStartsFromThePrefixPath) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  XScreen screen;
  ASSERT_EQ(screen.find_window("manuel", 0), 0u) << "a panel of another run is still on the display";
  ChildProcess chaine(installed->with_env({"chaine", "manuel"}));
  testsupport::Window line = screen.find_window("atelier", 30);
  ASSERT_NE(line, 0u) << chaine.err_so_far();
  EXPECT_NE(screen.find_window("manuel", 30), 0u) << chaine.err_so_far();
  pid_t manuel = -1;
  testsupport::eventually([&] { return (manuel = adopted(installed->prefix + "/bin/manuel")) > 0; }, 10);
  EXPECT_GT(manuel, 0) << "no manuel of the prefix running";
  // Closed as the window manager does: manuel's panel may lie over the "quit" button.
  screen.request_close(line);
  EXPECT_EQ(chaine.wait(30).status, 0);
  if (manuel > 0) {
    kill(manuel, SIGTERM);
    waitpid(manuel, nullptr, 0);
  }
}

struct Example {
  const char* name;
  std::vector<std::vector<std::string>> build;  // in the student's folder; "@prefix" is the prefix
  std::vector<std::string> command;            // handed to chaine
};

void PrintTo(const Example& e, std::ostream* out) { *out << e.name; }

class ExampleUnderChaine : public InstalledPrefix, public ::testing::WithParamInterface<Example> {};

const char kClamped[] = "controleur_exemple: piece bridee au poste 1\n";
const char kReleased[] = "controleur_exemple: piece liberee\n";

// The box is fed by a click on "piece"; it stops at station 1, stays there clamped,
// then runs on to the end of the line.
TEST_P(ExampleUnderChaine, BoxIsHeldAtStationOneThenLeavesTheLine) {
  ASSERT_EQ(installed->install.status, 0) << installed->install.err;
  for (const std::vector<std::string>& step : GetParam().build) {
    ProcessResult built = installed->run(step);
    ASSERT_EQ(built.status, 0) << built.out << built.err;
  }
  std::vector<std::string> command{"chaine"};
  command.insert(command.end(), GetParam().command.begin(), GetParam().command.end());
  XScreen screen;
  ChildProcess chaine(installed->with_env(command));
  testsupport::Window line = screen.find_window("atelier", 30);
  ASSERT_NE(line, 0u) << chaine.err_so_far();
  testsupport::click(screen, line, 760, 485);  // piece
  ASSERT_TRUE(chaine.wait_for_err(kClamped, 120)) << chaine.err_so_far();
  // Held, the box spans x = 286 to 336: its middle is yellow, the belt just past it is not.
  const testsupport::Rgb box = testsupport::rgb_of(FL_YELLOW);
  auto held_at_station_1 = [&] { return screen.pixel(line, 311, 470) == box && screen.pixel(line, 346, 470) != box; };
  EXPECT_TRUE(held_at_station_1());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (chaine.err_so_far().find(kReleased) == std::string::npos) {
    EXPECT_TRUE(held_at_station_1()) << "the box left station 1 while clamped";
  }
  ASSERT_TRUE(chaine.wait_for_err(" DESTRUCTION\n", 120)) << chaine.err_so_far();
  testsupport::click(screen, line, 860, 525);  // quit
  EXPECT_EQ(chaine.wait(30).status, 0);
  ASSERT_TRUE(chaine.wait_for_err("controleur_exemple: terminaison recue\n", 10)) << chaine.err_so_far();
  EXPECT_EQ(chaine.err_so_far(), std::string("TRANSFERT\n") + kClamped + kReleased +
                                     " DESTRUCTION\ncontroleur_exemple: terminaison recue\n");
}

std::vector<std::string> in_work(const std::string& line) { return {"/bin/sh", "-c", "cd @work && " + line}; }

const Example examples[] = {
    {"CppWithPkgConfig", {in_work(kPkgConfigCpp)}, {"./controleur_exemple_cpp"}},
    {"CWithPkgConfig", {in_work(kPkgConfigC)}, {"./controleur_exemple_c"}},
    {"CppWithFindPackage", {kFindPackageConfigure, kFindPackageBuild}, {"./cmake/controleur_exemple_cpp"}},
    {"Python", {}, {PYTHON, "-B", EXAMPLES_DIR "/controleur_exemple.py"}},
};

INSTANTIATE_TEST_SUITE_P(Installed, ExampleUnderChaine, ::testing::ValuesIn(examples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
