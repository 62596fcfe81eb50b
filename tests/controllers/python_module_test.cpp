// The Python module as a student's controller uses it, run as a process against
// blocks published here: threads sharing a client, integers beyond 32 bits, a library
// that is not libioshare.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "process.h"
#include "python_run.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <dlfcn.h>
#include <thread>

namespace {

using testsupport::ProcessResult;
using testsupport::run_process;

// A simulator publishing a cycle every few milliseconds until the test ends.
struct RunningBlock {
  PublishedBlock block{{"pp"}, {"MTA"}};
  std::atomic<bool> stop{false};
  std::thread publisher{[this] {
    while (!stop) {
      block.server.inputs_go();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }};

  ~RunningBlock() { end(); }
  void end() {
    stop = true;
    if (publisher.joinable()) publisher.join();
  }
};

std::vector<std::string> probe_on(int ident, const std::vector<std::string>& words) {
  std::vector<std::string> args{"-automemlink", std::to_string(ident)};
  args.insert(args.end(), words.begin(), words.end());
  return python_script(PYTHON_PROBE, args);
}

// No cycle is ever published on the quiet block, so the probe's waits can only end through the
// detach. The test passes only if the process neither hits the run_process limit nor exits with
// anything but status 0 and "ok".
TEST(PythonModule, DetachFromAnotherThreadEndsTheCallsInProgressWithoutACrash) {
  // No cycle ever comes: the wait lasts until the detach ends it.
  PublishedBlock quiet{{"pp"}, {"MTA"}};
  ProcessResult result = run_process(
      python_script(PYTHON_THREADS_PROBE, {"-automemlink", std::to_string(quiet.ident()), "40", "pp", "MTA"}), 120);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "ok\n") << result.err;
}

// One run of python_probe against a fresh RunningBlock, with what stdout, the exception and the
// block must show afterwards.
struct IntegerCase {
  const char* label;
  bool running;                    // a simulator publishes cycles during the run
  std::vector<std::string> words;  // python_probe's; "@ident+2^32" is the block's identifier plus 2^32
  std::string out;                 // printed before "ok", or before the refusal
  std::string refusal;             // the IOshareError's message, "" for none
  std::int32_t mta;                // the output afterwards
  bool lockstep;                   // the lockstep byte afterwards
};

// The expected values show that no value was cut to 32 bits. If 4294967297 were cut, MTA would
// read 1 rather than the expected 0. If lockstep:4294967296 were cut, it would be 0 and the byte
// would stay off. Waits above the int range, and infinite waits, still end with the cycle
// (wait=1). Waits below zero or the int range look once and, with no publisher running, print
// wait=0.
const IntegerCase integer_cases[] = {
    {"TimeoutOfTheLargestIntWaitsForTheCycle", true, {"sync", "wait:2147483647"}, "wait=1\n", "", 0, false},
    {"TimeoutJustAboveTheLargestIntWaitsForTheCycle", true, {"sync", "wait:2147483648"}, "wait=1\n", "", 0, false},
    {"TimeoutOf2To64Plus1WaitsForTheCycle", true, {"sync", "wait:18446744073709551617"}, "wait=1\n", "", 0, false},
    {"InfiniteTimeoutWaitsForTheCycle", true, {"sync", "wait:inf"}, "wait=1\n", "", 0, false},
    {"NegativeTimeoutLooksOnce", false, {"wait:-1"}, "wait=0\n", "", 0, false},
    {"TimeoutBelowTheSmallestIntLooksOnce", false, {"wait:-2147483649"}, "wait=0\n", "", 0, false},
    {"MinusInfiniteTimeoutLooksOnce", false, {"wait:-inf"}, "wait=0\n", "", 0, false},
    {"NanTimeoutIsRefused", false, {"wait:nan"}, "", "delai d'attente invalide: nan", 0, false},
    {"OutputOf2To32Plus1IsRefused", false, {"out:MTA=4294967297"}, "",
     "valeur hors des entiers 32 bits pour la sortie MTA: 4294967297", 0, false},
    {"OutputOf2To32IsRefused", false, {"out:MTA=4294967296"}, "",
     "valeur hors des entiers 32 bits pour la sortie MTA: 4294967296", 0, false},
    {"OutputBelowTheSmallestIntIsRefused", false, {"out:MTA=-2147483649"}, "",
     "valeur hors des entiers 32 bits pour la sortie MTA: -2147483649", 0, false},
    {"OutputOfTheLargestIntIsWritten", false, {"out:MTA=2147483647"}, "", "", 2147483647, false},
    {"OutputOfTheSmallestIntIsWritten", false, {"out:MTA=-2147483648"}, "", "", -2147483647 - 1, false},
    {"OutputOfAFractionIsRefused", false, {"out:MTA=1.5"}, "", "valeur entiere attendue pour la sortie MTA: 1.5", 0,
     false},
    {"LockstepOf2To32TurnsItOn", false, {"lockstep:4294967296"}, "", "", 0, true},
    {"IdentifierAbove32BitsIsRefused", false, {"attach:@ident+2^32"}, "", "identifiant de bloc invalide: @ident+2^32",
     0, false},
};

// Computes the identifier plus 2^32 in 64 bits, so 7 becomes 4294967303 without overflowing int.
// The search restarts from the start each time, which ends because the replacement holds no tag.
// The same function is applied to the expected refusal message.
std::string with_ident(std::string text, int ident) {
  const std::string tag = "@ident+2^32";
  for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag))
    text.replace(at, tag.size(), std::to_string(ident + (std::int64_t{1} << 32)));
  return text;
}

TEST(PythonModule, IntegersBeyond32BitsAreClampedOrRefusedNeverCut) {
  for (const IntegerCase& c : integer_cases) {
    RunningBlock blocks;
    // Stopping the publisher before the process starts means no cycle can arrive, which is what
    // makes the non-running cases print wait=0.
    if (!c.running) blocks.end();
    const int ident = blocks.block.ident();
    std::vector<std::string> words;
    for (const std::string& w : c.words) words.push_back(with_ident(w, ident));
    ProcessResult result = run_process(probe_on(ident, words), 20);
    // Stops the publisher before the block's values are read, so no cycle runs while they are
    // checked.
    blocks.end();
    const bool refused = !c.refusal.empty();
    EXPECT_FALSE(result.timed_out) << c.label;
    EXPECT_EQ(result.status, refused ? 1 : 0) << c.label << "\n" << result.err;
    // "ok\n" is expected only when the probe got through. A refusal leaves just the case's own
    // output.
    EXPECT_EQ(result.out, c.out + (refused ? "" : "ok\n")) << c.label << "\n" << result.err;
    if (refused) {
      // An uncaught exception ends stderr with its class and message, so only the last line is
      // compared.
      EXPECT_EQ(last_line(result.err), "ioshare.IOshareError: " + with_ident(c.refusal, ident)) << c.label;
    }
    // Output 0 is MTA, the block's only output. Refused cases expect 0, the value it had before
    // the run.
    EXPECT_EQ(blocks.block.server.output_value(0), c.mta) << c.label;
    EXPECT_EQ(ioshare::lockstep_requested(blocks.block.raw()), c.lockstep) << c.label;
  }
}

// The file of a library every process here has loaded, and that has none of the
// module's functions.
std::string path_of_libm() {
  // cos is looked up in every object already loaded. dladdr then gives the file that defines it,
  // or "" when either step fails, which the test below rejects.
  Dl_info info{};
  void* cosine = dlsym(RTLD_DEFAULT, "cos");
  if (cosine == nullptr || dladdr(cosine, &info) == 0 || info.dli_fname == nullptr) return "";
  return info.dli_fname;
}

TEST(PythonModule, LibraryWithoutTheFunctionsIsARefusalNamingTheLibraryAndTheFunction) {
  const std::string libm = path_of_libm();
  // Without a path the test cannot build its expected message, so it stops here.
  ASSERT_NE(libm, "");
  ProcessResult result = run_process(python_script(PYTHON_PROBE, {"-automemlink", "5"}, libm));
  EXPECT_EQ(result.status, 1) << result.err;
  // The expected message names the library's path and ioshare_last_error, the function the module
  // looks for and that this library lacks. Nothing must reach stdout.
  EXPECT_EQ(last_line(result.err), "ioshare.IOshareError: bibliotheque " + libm +
                                       " sans la fonction ioshare_last_error: ce n'est pas la libioshare de ce "
                                       "module (une autre bibliotheque, ou une version plus ancienne)")
      << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
