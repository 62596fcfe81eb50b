// How chaine starts its controller: the arguments exactly as given, with no shell to
// read them, every signal at its default, the reason when the controller cannot start,
// and a line that runs at once beside a controller that stays.
#include <gtest/gtest.h>

#include "chaine_run.h"
#include "eventually.h"
#include "process.h"
#include "segments.h"
#include "temp_folder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using chaine_tests::ChaineRun;
using chaine_tests::OwnFolder;
using testsupport::ChildProcess;
using testsupport::TempFolder;

// What the recording controller wrote about its own start.
struct StartRecord {
  bool complete = false;
  pid_t pid = -1;
  pid_t parent = -1;    // chaine, which started it
  std::string ignored;  // the signal masks of /proc/self/status, in hexadecimal
  std::string blocked;
  std::vector<std::string> argv;
};

StartRecord read_record(const std::string& path) {
  StartRecord record;
  std::ifstream in(path, std::ios::binary);
  std::string pid;
  std::string parent;
  if (!std::getline(in, pid) || !std::getline(in, parent) || !std::getline(in, record.ignored) ||
      !std::getline(in, record.blocked))
    return record;
  record.pid = std::stoi(pid);
  record.parent = std::stoi(parent);
  std::string argument;
  while (std::getline(in, argument, '\0')) record.argv.push_back(argument);
  record.complete = true;
  return record;
}

// The record of the controller that `chaine` started; incomplete when none came.
StartRecord wait_for_record(const std::string& path) {
  StartRecord record;
  testsupport::eventually([&] { return (record = read_record(path)).complete; }, 30);
  return record;
}

// The command that runs chaine with `controller_command`, the controller recording
// its start into `record`.
std::vector<std::string> recorded_run(const std::string& record, const std::vector<std::string>& controller_command,
                                      const std::vector<std::string>& launcher = {}) {
  std::vector<std::string> command = {"/usr/bin/env", "ARGV_RECORD=" + record};
  command.insert(command.end(), launcher.begin(), launcher.end());
  command.push_back(CHAINE_PATH);
  command.insert(command.end(), controller_command.begin(), controller_command.end());
  return command;
}

bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The recording controller, copied into a folder whose name holds a space, as a
// student's "Mes documents".
std::string recorder_in_spaced_folder(const TempFolder& folder) {
  const std::filesystem::path spaced = std::filesystem::path(folder.path()) / "Mes documents";
  std::filesystem::create_directory(spaced);
  const std::filesystem::path copy = spaced / "enregistreur";
  std::filesystem::copy_file(ARGV_RECORDER_PATH, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  return copy.string();
}

struct ArgumentsCase {
  const char* label;
  bool spaced_folder;                   // the controller lies in a folder named with a space
  std::vector<std::string> arguments;   // the controller's own, after its name
};

const ArgumentsCase arguments_cases[] = {
    {"blanks, a command, a variable and a comment", false, {"a  b", "c;echo INJECTED", "$HOME", "#note"}},
    {"an empty argument between two", false, {"x", "", "y"}},
    {"an argument over two lines", false, {"ligne 1\nligne 2"}},
    {"quotes, a backslash and a pattern", false, {"'a'", "\"b\"", "c\\d", "*", "`id`"}},
    {"a recorder's options with a file name holding a space", false, {"-o", "run 1.vcd", "manuel"}},
    {"the toolkit's options, passed on", false, {"-geometry", "+10+10"}},
    {"a controller in a folder named with a space", true, {"run 1.vcd"}},
    {"no argument of its own", false, {}},
};

// The shell used to read the joined line: blanks collapsed, ';' ran a second command,
// '$' expanded, '#' cut off the link option and the '&', an empty argument vanished.
void expect_received_as_given(const ArgumentsCase& c) {
  SCOPED_TRACE(c.label);
  TempFolder folder("chaine_args");
  const std::string controller = c.spaced_folder ? recorder_in_spaced_folder(folder) : ARGV_RECORDER_PATH;
  std::vector<std::string> given = {controller};
  given.insert(given.end(), c.arguments.begin(), c.arguments.end());
  ChildProcess chaine(recorded_run(folder.file("record"), given));
  const StartRecord record = wait_for_record(folder.file("record"));
  ASSERT_TRUE(record.complete) << "no controller started; chaine's stderr:\n" << chaine.err_so_far();
  ASSERT_EQ(record.argv.size(), given.size() + 2) << ::testing::PrintToString(record.argv) << "\n"
                                                  << chaine.err_so_far();
  EXPECT_EQ(std::vector<std::string>(record.argv.begin(), record.argv.begin() + given.size()), given);
  EXPECT_EQ(record.argv[given.size()], "-automemlink");
  const std::string ident = record.argv.back();
  ASSERT_TRUE(all_digits(ident)) << ident;
  EXPECT_TRUE(testsupport::segment_listed(std::stoi(ident))) << "no block " << ident << "\n" << chaine.err_so_far();
  EXPECT_TRUE(chaine.running()) << chaine.err_so_far();
}

TEST(ControllerArguments, ReachTheControllerByteForByteFollowedByTheLinkOption) {
  for (const ArgumentsCase& c : arguments_cases) expect_received_as_given(c);
}

struct SignalsCase {
  const char* label;
  std::vector<std::string> launcher;  // what starts chaine
};

// A shell's background job ignored interrupts and quits, so a controller started so
// could not be interrupted; chaine's own caller may have ignored signals too, and the C
// library's system() leaves the two signals it keeps for itself ignored.
const SignalsCase signals_cases[] = {
    {"chaine started plainly", {}},
    {"chaine started by a script that ignores interrupts", {"/bin/sh", "-c", "trap '' INT QUIT; exec \"$0\" \"$@\""}},
    {"chaine started under nohup", {"/usr/bin/nohup"}},
    {"chaine started by a program's system()",
     {PYTHON, "-c", "import os, shlex, sys; os.system(shlex.join(sys.argv[1:]))"}},
};

void expect_no_signal_ignored_or_blocked(const SignalsCase& c) {
  SCOPED_TRACE(c.label);
  const std::string none = "0000000000000000";
  TempFolder folder("chaine_signals");
  ChildProcess chaine(recorded_run(folder.file("record"), {ARGV_RECORDER_PATH}, c.launcher));
  const StartRecord record = wait_for_record(folder.file("record"));
  ASSERT_TRUE(record.complete) << "no controller started; chaine's stderr:\n" << chaine.err_so_far();
  EXPECT_EQ(record.ignored, none) << "SigIgn";
  EXPECT_EQ(record.blocked, none) << "SigBlk";
  // Started through system(), chaine is not the child that the test ends.
  if (testsupport::read_file("/proc/" + std::to_string(record.parent) + "/comm") == "chaine\n")
    kill(record.parent, SIGTERM);
}

TEST(ControllerSignals, ControllerStartsWithNoSignalIgnoredOrBlocked) {
  for (const SignalsCase& c : signals_cases) expect_no_signal_ignored_or_blocked(c);
}

// A process ended and collected by its parent: the system no longer lists it.
bool process_gone(pid_t pid) { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }

std::string process_state(pid_t pid) { return testsupport::read_file("/proc/" + std::to_string(pid) + "/stat"); }

// A controller that stays until a signal ends it, with an argument that once made the
// shell run it in the foreground: the window waited for the controller's end.
class StayingController : protected OwnFolder, public ChaineRun {
 protected:
  StayingController()
      : ChaineRun({"/usr/bin/env", "ARGV_RECORD=" + folder.file("record"), "ARGV_RECORD_STAY=1", CHAINE_PATH,
                   ARGV_RECORDER_PATH, "#note"}) {}

  StartRecord controller() const { return wait_for_record(folder.file("record")); }
};

TEST_F(StayingController, LineRunsAtOnceBesideItAndQuitEndsTheLine) {
  ASSERT_NE(window, 0u) << "no window while the controller runs\n" << chaine.err_so_far();
  const StartRecord record = controller();
  ASSERT_TRUE(record.complete) << chaine.err_so_far();
  EXPECT_FALSE(process_gone(record.pid)) << "the controller should still be running";
  click_quit();
  testsupport::ProcessResult r = chaine.wait(30);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  kill(record.pid, SIGKILL);
}

TEST_F(StayingController, InterruptEndsTheControllerAndTheLineCollectsIt) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  const StartRecord record = controller();
  ASSERT_TRUE(record.complete) << chaine.err_so_far();
  ASSERT_EQ(kill(record.pid, SIGINT), 0);
  // Once ended, it lingers as a zombie until chaine, its parent, collects it.
  EXPECT_TRUE(testsupport::eventually([&] { return process_gone(record.pid); }, 10))
      << "controller " << record.pid << " still listed: " << process_state(record.pid) << "\n"
      << chaine.err_so_far();
  EXPECT_TRUE(chaine.running()) << chaine.err_so_far();
  if (!process_gone(record.pid)) kill(record.pid, SIGKILL);
}

struct UnstartableCase {
  const char* name;
  const char* controller;
  bool in_folder;            // a file of the fixture's folder rather than a name for the PATH
  bool create_unexecutable;  // the file exists but may not be run
  const char* reason;
};

const UnstartableCase unstartable_cases[] = {
    {"MissingFile", "pas_la", true, false, "No such file or directory"},
    {"FileNotExecutable", "pas_executable", true, true, "Permission denied"},
    {"OptionInPlaceOfTheController", "-x", false, false, "No such file or directory"},
    {"EmptyName", "", false, false, "No such file or directory"},
};

void PrintTo(const UnstartableCase& c, std::ostream* out) { *out << c.name; }

std::string controller_name(const UnstartableCase& c, const TempFolder& folder) {
  return c.in_folder ? folder.file(c.controller) : c.controller;
}

std::string prepared_controller(const UnstartableCase& c, const TempFolder& folder) {
  const std::string path = controller_name(c, folder);
  if (c.create_unexecutable) {
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), 0644);
  }
  return path;
}

class UnstartableController : protected OwnFolder,
                              public ChaineRun,
                              public ::testing::WithParamInterface<UnstartableCase> {
 protected:
  UnstartableController() : ChaineRun({CHAINE_PATH, prepared_controller(GetParam(), folder)}) {}
};

// The shell's "not found" was all the operator saw, and it named no controller.
TEST_P(UnstartableController, LineSaysWhyAndStillRunsUntilQuit) {
  ASSERT_NE(window, 0u) << chaine.err_so_far();
  click_quit();
  testsupport::ProcessResult r = chaine.wait(30);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "chaine: le controleur \"" + controller_name(GetParam(), folder) + "\" n'a pas pu etre lance: " + GetParam().reason +
                       "\n");
}

INSTANTIATE_TEST_SUITE_P(Controllers, UnstartableController, ::testing::ValuesIn(unstartable_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
