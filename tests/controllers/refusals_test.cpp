// A student's controller in C and in Python, run as processes against blocks that
// cannot serve it: each refusal ends it with the library's one-line reason, never a
// crash, a hang or a silent zero.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "process.h"
#include "python_run.h"

#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

using testsupport::ProcessResult;
using testsupport::run_process;

// A segment that no server made; removed after the test.
struct ForeignSegment {
  int ident;
  // IPC_PRIVATE always creates a new segment of exactly `size` bytes, mode 0600, with no server's
  // header in it.
  explicit ForeignSegment(std::size_t size) : ident(shmget(IPC_PRIVATE, size, 0600)) {}
  ~ForeignSegment() { shmctl(ident, IPC_RMID, nullptr); }
};

// The blocks a controller may be handed.
struct Blocks {
  // MTA and MT let "M" be a prefix of two outputs at once. Each test gets a fresh set of blocks
  // through the fixture.
  PublishedBlock live{{"pp", "p1ok"}, {"MTA", "MT"}};
  PublishedBlock ended{{"pp"}, {"MT"}};
  ForeignSegment small{100};
  ForeignSegment bad_counts{4533};
  int removed = -1;

  Blocks() {
    // Terminated before any controller runs, so attaching to it hits the "already ended" refusal.
    ended.server.sharing_terminate();
    // A new System V segment is zero-filled, so only input_count differs from an empty header.
    // 4533 bytes pass the size check that rejects `small`. 42 then falls outside the 0 to 41 range
    // named in the expected message.
    auto* block = static_cast<ioshare::SharedBlock*>(shmat(bad_counts.ident, nullptr, 0));
    block->input_count = 42;
    shmdt(block);
    // The segment is removed when `gone` leaves scope, so `removed` holds an identifier whose
    // attach fails with EINVAL.
    ForeignSegment gone(4533);
    removed = gone.ident;
  }
};

struct Refusal {
  const char* label;
  std::vector<std::string> args;  // "@live", "@ended", ... stand for that block's identifier
  std::string message;            // "@..." likewise
};

// Each tag is replaced everywhere in both arguments and messages. No tag is a prefix of another,
// so the order of replacements does not matter.
std::string with_idents(std::string text, Blocks& b) {
  const std::pair<const char*, int> idents[] = {{"@live", b.live.ident()},     {"@ended", b.ended.ident()},
                                                {"@small", b.small.ident},     {"@counts", b.bad_counts.ident},
                                                {"@removed", b.removed}};
  for (const auto& [tag, ident] : idents)
    for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag))
      text.replace(at, std::strlen(tag), std::to_string(ident));
  return text;
}

// Both probes share this list, so a C and a Python controller must give the same reason word for
// word. UnknownInput first reads p1ok successfully, then shows that names are case-sensitive.
const Refusal refusals[] = {
    {"NoOption", {"manuel"}, "option -automemlink absente: le controleur se lance par chaine <controleur>"},
    {"OptionWithoutIdent", {"-automemlink"}, "-automemlink sans identifiant de bloc"},
    {"IdentNotANumber", {"-automemlink", "12x"}, "identifiant de bloc invalide apres -automemlink: 12x"},
    {"IdentZero", {"-automemlink", "0"}, "identifiant de bloc invalide apres -automemlink: 0"},
    {"IdentNegative", {"-automemlink", "-5"}, "identifiant de bloc invalide apres -automemlink: -5"},
    {"IdentTooLarge", {"-automemlink", "99999999999"}, "identifiant de bloc invalide apres -automemlink: 99999999999"},
    {"NoSuchSegment", {"-automemlink", "@removed"}, "shmat() client refuse pour ident mem=@removed: Invalid argument"},
    {"SegmentTooSmall", {"-automemlink", "@small"},
     "shmat() client refuse pour ident mem=@small: segment de 100 octets, 4533 attendus"},
    {"CountsOutOfRange", {"-automemlink", "@counts"},
     "shmat() client refuse pour ident mem=@counts: nombres de signaux hors de 0 a 41"},
    {"SimulatorEnded", {"-automemlink", "@ended"}, "shmat() client refuse pour ident mem=@ended: le simulateur a deja termine"},
    {"UnknownInput", {"-automemlink", "@live", "in:p1ok", "in:PP"}, "entree inconnue: PP"},
    {"PrefixOfAnOutput", {"-automemlink", "@live", "out:M"}, "sortie inconnue: M"},
    {"OutputInLowerCase", {"-automemlink", "@live", "out:mta"}, "sortie inconnue: mta"},
    {"CallAfterDetach", {"-automemlink", "@live", "detach", "in:pp"}, "client detache du bloc"},
};

std::vector<std::string> c_probe(const std::vector<std::string>& args) {
  std::vector<std::string> argv{C_PROBE};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::vector<std::string> python_probe(const std::vector<std::string>& args) { return python_script(PYTHON_PROBE, args); }

class ControllerRefusals : public ::testing::Test {
 protected:
  Blocks blocks;

  std::vector<std::string> args_of(const Refusal& r) {
    std::vector<std::string> args;
    for (const std::string& a : r.args) args.push_back(with_idents(a, blocks));
    return args;
  }
};

TEST_F(ControllerRefusals, CControllerEndsWithTheReason) {
  for (const Refusal& r : refusals) {
    ProcessResult result = run_process(c_probe(args_of(r)));
    EXPECT_EQ(result.status, 1) << r.label;
    // refused() in the C probe prints exactly this prefix, the reason and one newline. "ok" is
    // printed only on success.
    EXPECT_EQ(result.err, "ioshare_c_probe: " + with_idents(r.message, blocks) + "\n") << r.label;
    EXPECT_EQ(result.out, "") << r.label;
  }
}

TEST_F(ControllerRefusals, PythonControllerRaisesWithTheReason) {
  for (const Refusal& r : refusals) {
    ProcessResult result = run_process(python_probe(args_of(r)));
    EXPECT_EQ(result.status, 1) << r.label;
    EXPECT_EQ(last_line(result.err), "ioshare.IOshareError: " + with_idents(r.message, blocks)) << r.label << result.err;
    EXPECT_EQ(result.out, "") << r.label;
  }
}

// The refusals above are not the library refusing everything: known names go through
// to the simulator's side.
TEST_F(ControllerRefusals, KnownNamesReachTheSimulator) {
  const std::string ident = std::to_string(blocks.live.ident());
  for (auto probe : {c_probe, python_probe}) {
    // Resetting MTA before each probe keeps the second probe from passing on the 1 left by the
    // first.
    blocks.live.raw().output_values[0] = 0;
    ProcessResult result = run_process(probe({"-automemlink", ident, "in:pp", "in:p1ok", "out:MTA"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "ok\n");
    // Only MTA was written, so MT, at index 1, must still read 0.
    EXPECT_EQ(blocks.live.server.output_value(0), 1);
    EXPECT_EQ(blocks.live.server.output_value(1), 0);
  }
}

TEST(PythonModule, MissingLibraryIsARefusalThatNamesWhereItLooked) {
  ProcessResult result =
      run_process(python_script(PYTHON_PROBE, {"-automemlink", "5"}, "/nonexistent/libioshare.so"));
  EXPECT_EQ(result.status, 1);
  // Only the start of the message is pinned, through rfind at position 0. The list of places
  // searched that follows is not compared.
  EXPECT_EQ(last_line(result.err).rfind("ioshare.IOshareError: bibliotheque /nonexistent/libioshare.so introuvable "
                                        "(IOSHARE_LIBRARY, a cote du module, chemin des bibliotheques): ",
                                        0),
            0u)
      << result.err;
}

}  // namespace
