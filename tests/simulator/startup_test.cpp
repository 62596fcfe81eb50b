// The published signal table, the missing controller and the end of the sharing.
#include <gtest/gtest.h>

#include "IOshare.h"
#include "controller_launch.h"
#include "objgraphiques.h"
#include "process.h"
#include "shared_block.h"
#include "sharing_end.h"
#include "signals.h"

#include <csignal>
#include <memory>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Inputs come first, then outputs, so an output's index is input_count plus its own number, as the
// TIMER10 check shows.
TEST(SignalTable, NamesAreInThePublishedOrder) {
  const std::vector<std::string> published = {
      "b1s", "b1e", "b2e", "b2s", "b3e", "b3s", "p1ok", "p2ok", "p3ok", "te",
      "ts", "vh", "vb", "ph", "pb", "pp", "vide", "dc", "ac", "atu", "timer10t", "init", "colle",
      "DEPOSE", "MTA", "MT", "ASPI", "RENT", "SORT", "DESV", "MONV", "DESP", "MONP",
      "BZ1", "BZ2", "BZ3", "TIMER10"};
  // Checked first so that the loop never reads past the end of published.
  ASSERT_EQ(published.size(), static_cast<std::size_t>(signal_count));
  for (int i = 0; i < signal_count; ++i) EXPECT_EQ(table_signaux[i], published[i]) << "entry " << i;
  EXPECT_STREQ(table_signaux[in_colle], "colle");
  EXPECT_STREQ(table_signaux[input_count + out_TIMER10], "TIMER10");
}

TEST(ChaineProgram, MissingControllerPrintsTheUsageAndFails) {
  // The program is started with no controller argument and given 30 seconds.
  testsupport::ProcessResult r = testsupport::run_process({CHAINE_PATH}, 30);
  EXPECT_EQ(r.err,
            "ERREUR de parametre:\n chaine <controleur>\n\nprobleme interne de memoire\n\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1) << "nothing ran: the status must say so";
}

TEST(SharingEnd, FatalErrorStillTellsTheControllerAndMarksTheSegment) {
  std::unique_ptr<IOsharemem_server> server = publish_signals();
  const int ident = server->memory_ident();
  IOsharemem_client controller(ident);
  // The block runs in a child: the exit hook is installed, then a collision on a part the registry
  // never saw makes it exit with status 1 and that message.
  EXPECT_EXIT(
      {
        end_sharing_on_exit(*server);
        movepart_manager registry;
        movepart unregistered;
        registry.collision(&unregistered);
      },
      ::testing::ExitedWithCode(1), "collision: erreur interne !");
  // The hook ran in the child, yet the end is visible to this process's client through the shared
  // segment.
  EXPECT_EQ(controller.receive(), -1) << "the controller would wait for ever";
  shmid_ds status{};
  // IPC_STAT copies the segment's permissions; SHM_DEST in its mode means it is marked for
  // removal.
  ASSERT_EQ(shmctl(ident, IPC_STAT, &status), 0);
  EXPECT_NE(status.shm_perm.mode & SHM_DEST, 0) << "the segment would outlive both programs";
  // The parent's own server still holds the segment and must mark it as well.
  server->mark_for_removal();
}

// A simulator publishing cycles as fast as it can, stopped by the test at will.
class WritingSimulator {
 public:
  WritingSimulator() {
    int ident_pipe[2];
    // If the pipe fails, pid stays -1 and block stays null, so the test's first assertion fails.
    if (pipe(ident_pipe) != 0) return;
    pid = fork();
    if (pid == 0) {
      std::unique_ptr<IOsharemem_server> server = publish_signals();
      end_sharing_on_exit(*server);
      const int published = server->memory_ident();
      // The pipe hands the segment identifier to the parent; exit status 2 if it cannot be
      // written.
      if (write(ident_pipe[1], &published, sizeof published) != sizeof published) _exit(2);
      // Endless cycles, each toggling pp and publishing, so the child is almost always near or
      // inside the lock.
      for (int value = 0;; value ^= 1) {
        server->setreset_input(in_pp, value);
        server->inputs_go();
      }
    }
    close(ident_pipe[1]);
    // A failed read leaves ident at -1, and nothing is attached.
    if (read(ident_pipe[0], &ident, sizeof ident) != sizeof ident) ident = -1;
    close(ident_pipe[0]);
    if (ident >= 0) block = static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, 0));
  }
  ~WritingSimulator() {
    // WNOHANG returns 0 only while the child still runs; only then is it killed and reaped.
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    // The child was killed and never ran its exit hook, so the segment is removed here.
    if (ident >= 0) shmctl(ident, IPC_RMID, nullptr);
    if (block != nullptr) shmdt(block);
  }

  // Stops the process at a moment it holds the lock; false if it never did.
  bool stop_holding_the_lock() {
    // Up to 10000 tries of stop, look, continue; the lock reads 0 while held and 1 once released,
    // as the test's last check expects.
    for (int attempt = 0; attempt < 10000; ++attempt) {
      kill(pid, SIGSTOP);
      int raw = 0;
      // WUNTRACED waits until the child is really stopped, so the lock value cannot change while
      // it is read.
      waitpid(pid, &raw, WUNTRACED);
      if (__atomic_load_n(&block->lock, __ATOMIC_SEQ_CST) == 0) return true;
      kill(pid, SIGCONT);
      // Lets the child run on to another point before the next try.
      usleep(100);
    }
    return false;
  }

  pid_t pid = -1;
  int ident = -1;
  ioshare::SharedBlock* block = nullptr;
};

TEST(SharingEnd, SignalInsideTheLockReleasesItForTheController) {
  WritingSimulator simulator;
  ASSERT_NE(simulator.block, nullptr);
  ASSERT_TRUE(simulator.stop_holding_the_lock());
  // SIGTERM is queued while the child is stopped; SIGCONT lets it be delivered inside the lock.
  kill(simulator.pid, SIGTERM);
  kill(simulator.pid, SIGCONT);
  int raw = 0;
  ASSERT_EQ(waitpid(simulator.pid, &raw, 0), simulator.pid);
  // The child must die by the signal itself, not by a normal exit.
  EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM);
  // The handler published the end as a clock of -1 before the child died.
  EXPECT_EQ(simulator.block->input_clock, -1);
  EXPECT_EQ(simulator.block->lock, 1u) << "a controller taking the lock would wait for ever";
}

}  // namespace
