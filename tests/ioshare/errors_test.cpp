// Failures of the link, seen as a user sees them: the lines on stderr and the status.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "ipc_namespace.h"
#include "process.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

using testsupport::run_process;

const std::string kShareError = "IOshare: erreur sur partage memoire\n";

std::string refused(int ident) {
  return "ident_mem=" + std::to_string(ident) + "\n" + kShareError + "shmat() client refuse pour ident mem=" +
         std::to_string(ident) + "\n\n";
}

// A segment that was not made by a server; removed after the test.
struct ForeignSegment {
  int ident;
  explicit ForeignSegment(std::size_t size) : ident(shmget(IPC_PRIVATE, size, 0600)) {}
  ~ForeignSegment() { shmctl(ident, IPC_RMID, nullptr); }
  ioshare::SharedBlock& block() { return *static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, 0)); }
};

TEST(LinkErrors, IdentifierZeroIsRefusedBeforeAnything) {
  for (const char* arg : {"0", "abc"}) {
    auto r = run_process({IOSHARE_PEER, "attach", arg});
    EXPECT_EQ(r.status, 1) << arg;
    EXPECT_EQ(r.err, kShareError + "ident_mem ==0 !\n\n") << arg;
    EXPECT_EQ(r.out, "") << arg;
  }
}

TEST(LinkErrors, AttachRefusedForMissingSegment) {
  int ident = shmget(IPC_PRIVATE, 4533, 0600);
  ASSERT_GT(ident, 0);
  shmctl(ident, IPC_RMID, nullptr);
  auto r = run_process({IOSHARE_PEER, "attach", std::to_string(ident)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, refused(ident));
}

TEST(LinkErrors, AttachRefusedForSegmentSmallerThanTheBlock) {
  ForeignSegment small(100);
  ASSERT_GT(small.ident, 0);
  auto r = run_process({IOSHARE_PEER, "attach", std::to_string(small.ident)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, refused(small.ident));
}

TEST(LinkErrors, AttachRefusedForImpossibleCounts) {
  struct Case {
    int inputs, outputs;
  } cases[] = {{42, 0}, {0, 42}, {-1, 3}, {3, -5}};
  for (const Case& c : cases) {
    ForeignSegment segment(4533);
    ASSERT_GT(segment.ident, 0);
    segment.block().input_count = c.inputs;
    segment.block().output_count = c.outputs;
    auto r = run_process({IOSHARE_PEER, "attach", std::to_string(segment.ident)});
    EXPECT_EQ(r.status, 1) << c.inputs << "/" << c.outputs;
    EXPECT_EQ(r.err, refused(segment.ident));
  }
  ForeignSegment full(4533);
  full.block().input_count = 41;
  full.block().output_count = 41;
  auto r = run_process({IOSHARE_PEER, "attach", std::to_string(full.ident)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "attached\n");
}

TEST(LinkErrors, ServerRefusesNamesThatDoNotFitTheSlots) {
  struct Case {
    int inputs, name_length;
    int status;
    std::string err;
  } cases[] = {
      {41, 49, 0, ""},
      {42, 1, 1, kShareError + "trop de noms d'entree: 42 (41 au plus)\n\n"},
      {1, 50, 1, kShareError + "nom d'entree trop long (49 octets au plus): " + std::string(50, 'a') + "\n\n"},
  };
  for (const Case& c : cases) {
    auto r = run_process({IOSHARE_PEER, "publish", std::to_string(c.inputs), std::to_string(c.name_length)});
    EXPECT_EQ(r.status, c.status) << c.inputs << " names of " << c.name_length;
    EXPECT_EQ(r.err, c.err);
    if (c.status == 0) {
      EXPECT_EQ(r.out.rfind("ident=", 0), 0u);
    }
  }
}

// In a fresh IPC namespace the system hands out the identifier 0 first, which no
// client could attach to.
TEST(LinkErrors, ServerNeverPublishesIdentifierZero) {
  if (std::string why = testsupport::ipc_namespace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  auto r = run_process(testsupport::in_new_ipc_namespace({IOSHARE_PEER, "publish", "1", "1"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.out.rfind("ident=", 0), 0u) << r.out;
  EXPECT_NE(std::stoi(r.out.substr(6)), 0);
}

// A namespace of its own whose limit allows no segment at all makes creation fail.
TEST(LinkErrors, ServerReportsASegmentItCannotCreate) {
  if (std::string why = testsupport::ipc_namespace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  auto r = run_process(testsupport::in_new_ipc_namespace(
      {"/bin/sh", "-c", std::string("echo 0 > /proc/sys/kernel/shmmni && exec ") + IOSHARE_PEER + " publish 1 1"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kShareError + "shmat() serveur refuse pour ident mem=-1\n\n");
  EXPECT_EQ(r.out, "");
}

// Any attached process can rewrite the counts in the block; the server keeps to the
// counts it published and never reads or writes outside the block.
TEST(LinkErrors, ServerIgnoresCountsRewrittenInTheBlock) {
  PublishedBlock block({"a", "b"}, {"X"});
  block.raw().input_count = 100000;
  block.raw().output_count = 100000;
  for (int index : {2, 40, 99999}) {
    block.server.setreset_input(index, 1);
    EXPECT_EQ(block.server.output_value(index), 0) << index;
  }
  block.server.setreset_input(1, 9);
  block.server.inputs_go();
  EXPECT_EQ(block.raw().input_values[2], 0);
  EXPECT_EQ(block.raw().input_values[1], 9);
}

// The segment is created, then the attach fails (refused here by a preloaded library):
// nobody could ever attach the segment, so it must not stay in the system.
TEST(LinkErrors, ServerThatCannotAttachRemovesTheSegmentItCreated) {
  auto r = run_process({"/usr/bin/env", std::string("LD_PRELOAD=") + SHMAT_REFUSED,
                        "ASAN_OPTIONS=verify_asan_link_order=0", IOSHARE_PEER, "publish", "1", "1"});
  EXPECT_EQ(r.status, 1);
  const std::string prefix = kShareError + "shmat() serveur refuse pour ident mem=";
  ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
  const int ident = std::stoi(r.err.substr(prefix.size()));
  EXPECT_EQ(r.err, prefix + std::to_string(ident) + "\n\n");
  shmid_ds status{};
  EXPECT_NE(shmctl(ident, IPC_STAT, &status), 0) << "segment " << ident << " left behind";
}

}  // namespace
