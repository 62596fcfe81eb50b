// The published block, read byte by byte as a controller in another language reads it.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "process.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace {

// memcpy reads a 32-bit word at any offset without an aligned, typed access. It reads in host byte
// order, as a reader on the same machine does.
std::int32_t word_at(const unsigned char* bytes, int offset) {
  std::int32_t value;
  std::memcpy(&value, bytes + offset, 4);
  return value;
}

// The name is read up to its first NUL byte, so each name slot must hold a terminated string.
std::string text_at(const unsigned char* bytes, int offset) { return reinterpret_cast<const char*>(bytes + offset); }

TEST(BlockLayout, PublishedFieldsStandAtTheirOffsets) {
  PublishedBlock block({"b1e", "b1s", "pp"}, {"MTA", "DEPOSE"});
  const auto* bytes = reinterpret_cast<const unsigned char*>(&block.raw());

  EXPECT_EQ(word_at(bytes, 0), 0) << "input clock";
  EXPECT_EQ(word_at(bytes, 4), 0) << "output clock";
  EXPECT_EQ(word_at(bytes, 8), 1) << "lock free once published";
  EXPECT_EQ(word_at(bytes, 12), 0) << "no lock waiter";
  EXPECT_EQ(word_at(bytes, 24), 3) << "input count";
  EXPECT_EQ(word_at(bytes, 28), 2) << "output count";
  EXPECT_EQ(text_at(bytes, 432), "b1e");
  EXPECT_EQ(text_at(bytes, 432 + 50), "b1s");
  EXPECT_EQ(text_at(bytes, 432 + 100), "pp");
  EXPECT_EQ(text_at(bytes, 2482), "MTA");
  EXPECT_EQ(text_at(bytes, 2482 + 50), "DEPOSE");
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(word_at(bytes, 32 + 4 * i), 0) << "input value " << i;
    EXPECT_EQ(word_at(bytes, 232 + 4 * i), 0) << "output value " << i;
  }

  // setreset_input alone leaves the block unchanged. inputs_go publishes the value and moves the
  // input clock from 0 to 1.
  block.server.setreset_input(2, 0x11223344);
  block.server.inputs_go();
  EXPECT_EQ(word_at(bytes, 32 + 8), 0x11223344) << "input 2 at 32 + 4*2";
  EXPECT_EQ(word_at(bytes, 0), 1);
  // A word written straight into the segment is what output_value returns, so the server reads
  // outputs from the block itself.
  block.raw().output_values[1] = 5;
  EXPECT_EQ(word_at(bytes, 232 + 4), 5) << "output 1 at 232 + 4*1";
  EXPECT_EQ(block.server.output_value(1), 5);
  block.server.sharing_terminate();
  // Once sharing ends, the input clock holds -1 for every reader.
  EXPECT_EQ(word_at(bytes, 0), -1);
}

TEST(BlockLayout, SegmentIsPrivateToItsOwnerAndExactlyTheBlockSize) {
  PublishedBlock block({"a"}, {"X"});
  shmid_ds status{};
  // IPC_STAT reports the segment's real size and mode. 0600 means read and write for the owner
  // only.
  ASSERT_EQ(shmctl(block.ident(), IPC_STAT, &status), 0);
  EXPECT_EQ(status.shm_segsz, 4533u);
  EXPECT_EQ(status.shm_perm.mode & 0777, 0600u);

  testsupport::ProcessResult ipcs = testsupport::run_process({"/usr/bin/ipcs", "-m"});
  ASSERT_EQ(ipcs.status, 0);
  std::istringstream lines(ipcs.out);
  std::string line;
  bool listed = false;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string key, id, owner, perms, bytes;
    // Each ipcs -m row gives key, shmid, owner, perms and bytes in that order. Header rows never
    // match the ident, so only this segment's row is checked.
    fields >> key >> id >> owner >> perms >> bytes;
    if (id == std::to_string(block.ident())) {
      listed = true;
      EXPECT_EQ(perms, "600");
      EXPECT_EQ(bytes, "4533");
    }
  }
  EXPECT_TRUE(listed) << ipcs.out;
}

}  // namespace
