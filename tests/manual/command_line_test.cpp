/*
 * Runs the manuel program as a child process with different argument lists and compares its exit
 * status, standard output and standard error with exact texts. A successful help request goes to
 * stdout with status 0. Argument mistakes give the usage text on stderr with status 1. Identifiers
 * that cannot be attached give the sharing error on stderr with status 1. Each case is a row of a
 * table that expect_outcome checks, with the case's fault text as the trace.
 */
#include <gtest/gtest.h>

#include "process.h"

#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

namespace {

using testsupport::ProcessResult;
using testsupport::run_process;

const std::string kHelp =
    "\n"
    "        manuel: controle manuel du ZR4\n"
    "\n"
    "   syntaxe:\n"
    "\n"
    "         manuel -automemlink <ident_mem>\n"
    "\n"
    "         OU manuel -h\n"
    "\n";

const std::string kUsageError =
    "probleme de parametres\n"
    "syntaxe :\n"
    "\n"
    "   manuel -automemlink <ident_mem>\n"
    "\n"
    "   OU manuel -h\n"
    "\n";

const std::string kShareError = "IOshare: erreur sur partage memoire\n";

struct Case {
  const char* fault;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

// MANUEL_PATH becomes argv[0] and the case's arguments follow it; the 30 is the limit that
// expect_outcome then checks through timed_out.
ProcessResult run_manuel(const std::vector<std::string>& args) {
  std::vector<std::string> argv{MANUEL_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv, 30);
}

void expect_outcome(const Case& c) {
  SCOPED_TRACE(c.fault);
  ProcessResult r = run_manuel(c.args);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

// An identifier that named a segment a moment ago and names none now: identifiers of
// removed segments are not handed out again until the sequence wraps.
int vanished_segment_ident() {
  // A private segment, readable and writable by its owner only, is created and removed at once, so
  // the identifier is a real one that no longer names anything.
  int ident = shmget(IPC_PRIVATE, 4533, 0600);
  EXPECT_GE(ident, 0);
  shmctl(ident, IPC_RMID, nullptr);
  return ident;
}

// Only an exact "-h" as the first argument gives the help, and whatever follows it is not looked
// at; anything else missing or unknown, including a case change or a shortened option, is a usage
// error.
TEST(ManuelCommandLine, WrongOrMissingOptionsGiveTheUsageErrorAndHelpIsGivenWhateverFollows) {
  const Case cases[] = {
      {"no argument at all", {}, 1, "", kUsageError},
      {"help alone", {"-h"}, 0, kHelp, ""},
      {"help ignores what follows", {"-h", "-automemlink", "12"}, 0, kHelp, ""},
      {"options are case-sensitive", {"-H"}, 1, "", kUsageError},
      {"a shortened option is not the option", {"-automem", "12"}, 1, "", kUsageError},
      {"an unknown first argument", {"12"}, 1, "", kUsageError},
      {"the identifier is missing", {"-automemlink"}, 1, "", kUsageError},
  };
  for (const Case& c : cases) expect_outcome(c);
}

TEST(ManuelCommandLine, AnIdentifierThatIsNoNumberOrNamesNoSegmentEndsWithTheLinkError) {
  const std::string gone = std::to_string(vanished_segment_ident());
  // The link error for a real but vanished identifier first echoes it as ident_mem=, then gives
  // the sharing error and the shmat refusal with the same number.
  const std::string refused =
      "ident_mem=" + gone + "\n" + kShareError + "shmat() client refuse pour ident mem=" + gone + "\n\n";
  // Text and a number too large for an int both end up as identifier 0, which stops before the
  // ident_mem= echo; with "123xyz" only 123 counts, and arguments after the identifier are
  // ignored.
  const Case cases[] = {
      {"text reads as the identifier 0", {"-automemlink", "abc"}, 1, "", kShareError + "ident_mem ==0 !\n\n"},
      {"a number beyond an int is no identifier", {"-automemlink", "99999999999"}, 1, "",
       kShareError + "ident_mem ==0 !\n\n"},
      {"no segment behind the identifier", {"-automemlink", gone, "ignored"}, 1, "", refused},
      {"only the leading digits make the identifier", {"-automemlink", gone + "xyz"}, 1, "", refused},
  };
  for (const Case& c : cases) expect_outcome(c);
}

}  // namespace
