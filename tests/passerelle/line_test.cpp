// `chaine passerelle` as a lab runs it: the line's window under a real display, a PLC's
// tools (mbpoll, a Python client) talking Modbus TCP to it, the block read beside them.
#include <gtest/gtest.h>

#include "eventually.h"
#include "modbus_wire.h"
#include "process.h"
#include "segments.h"
#include "shared_block.h"
#include "xscreen.h"

#include <csignal>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
using testsupport::XScreen;

// Window coordinates for clicks in the line's window.
constexpr int kPieceX = 760, kPieceY = 485;  // the "piece" button
constexpr int kQuitX = 860, kQuitY = 525;    // the "quit" button

// mbpoll's "[ref]: \tvalue" lines, by reference.
std::map<int, long> mbpoll_values(const std::string& out) {
  std::map<int, long> values;
  const std::regex line(R"(\[(\d+)\]:\s+(-?\d+))");
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
    values[std::stoi((*it)[1])] = std::stol((*it)[2]);
  return values;
}

class PasserelleUnderChaine : public ::testing::Test {
 protected:
  // port is declared before chaine, so it is picked before chaine is started with it. screen is
  // declared before chaine, so the display exists when the line's window opens. The window lookup
  // waits up to 30 s.
  PasserelleUnderChaine()
      : port(passerelle_test::free_tcp_port()),
        chaine({CHAINE_PATH, PASSERELLE_PATH, "--port", std::to_string(port)}) {
    window = screen.find_window("atelier", 30);
  }

  void SetUp() override {
    // The constructor can't use ASSERT, so its results are checked here. First the window, then
    // the gateway's listening line, then the block, attached from what chaine has logged on stderr
    // so far.
    ASSERT_NE(window, 0u) << chaine.err_so_far();
    ASSERT_TRUE(chaine.wait_for_err("passerelle: a l'ecoute sur 127.0.0.1:" + std::to_string(port) + "\n", 30))
        << chaine.err_so_far();
    ASSERT_TRUE(block_view.attach_logged(chaine.err_so_far())) << chaine.err_so_far();
    block = block_view.as<ioshare::SharedBlock>();
  }

  ProcessResult mbpoll(const std::vector<std::string>& args) {
    // -0 numbers references from 0 and -1 polls once, so each call is one request and one process
    // exit.
    std::vector<std::string> argv{"/usr/bin/mbpoll", "-m", "tcp", "-p", std::to_string(port), "-0", "-1"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_process(argv, 30);
  }

  // Other processes write the block; acquire loads read each value whole.
  int output(int k) const { return __atomic_load_n(&block->output_values[k], __ATOMIC_ACQUIRE); }

  // The 23 inputs, keyed like mbpoll_values so the two maps compare directly.
  std::map<int, long> inputs_in_block() const {
    std::map<int, long> values;
    for (int i = 0; i < 23; ++i) values[i] = __atomic_load_n(&block->input_values[i], __ATOMIC_ACQUIRE);
    return values;
  }

  int port;
  XScreen screen;
  ChildProcess chaine;
  unsigned long window = 0;
  testsupport::SegmentView block_view;
  const ioshare::SharedBlock* block = nullptr;
};

TEST_F(PasserelleUnderChaine, MbpollReadsTheBlocksInputsAndWritesItsOutputs) {
  // The inputs read while the block held still: the jacks settle and the 10 s timer
  // ticks in the first seconds, so a read during a change is taken again.
  bool compared = false;
  // Up to 20 tries. A try counts only if the block's inputs were the same before and after both
  // mbpoll reads, so both replies saw that state.
  for (int attempt = 0; attempt < 20 && !compared; ++attempt) {
    const std::map<int, long> before = inputs_in_block();
    const ProcessResult bits = mbpoll({"-t", "1", "-r", "0", "-c", "23", "127.0.0.1"});
    const ProcessResult words = mbpoll({"-t", "3", "-r", "0", "-c", "23", "127.0.0.1"});
    ASSERT_EQ(bits.status, 0) << bits.out << bits.err;
    ASSERT_EQ(words.status, 0) << words.out << words.err;
    if (inputs_in_block() != before) continue;
    EXPECT_EQ(mbpoll_values(bits.out), before) << bits.out;
    EXPECT_EQ(mbpoll_values(words.out), before) << words.out;
    compared = true;
  }
  EXPECT_TRUE(compared) << "the inputs never held still over two reads";

  // The clock is bracketed: read from the block before and after the request, the value mbpoll
  // reports must lie between them.
  const long before = block->input_clock;
  const ProcessResult clock = mbpoll({"-t", "3", "-r", "100", "-c", "2", "127.0.0.1"});
  const long after = block->input_clock;
  ASSERT_EQ(clock.status, 0) << clock.out << clock.err;
  const std::map<int, long> halves = mbpoll_values(clock.out);
  ASSERT_EQ(halves.size(), 2u) << clock.out;
  // Register 100 is the low word and 101 the high word: low 4464 and high 1 give 70000.
  const long read = halves.at(100) + 65536 * halves.at(101);
  EXPECT_LE(before, read) << clock.out;
  EXPECT_LE(read, after) << clock.out;

  // Coil 10 on, checked in the block and through coils 0-13, where only 10 may be set.
  const ProcessResult write = mbpoll({"-t", "0", "-r", "10", "127.0.0.1", "1"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  EXPECT_EQ(output(10), 1);
  const ProcessResult coils = mbpoll({"-t", "0", "-r", "0", "-c", "14", "127.0.0.1"});
  std::map<int, long> outputs;
  for (int k = 0; k < 14; ++k) outputs[k] = k == 10;
  EXPECT_EQ(mbpoll_values(coils.out), outputs) << coils.out;
}

TEST_F(PasserelleUnderChaine, APlcPollingEvery10msCarriesABoxThroughTheLine) {
  // A Python PLC client on the gateway's port; it reports its steps on stdout.
  ChildProcess plc({"/usr/bin/python3", PLC_BOX_PATH, std::to_string(port)});
  ASSERT_TRUE(testsupport::eventually([&] { return plc.out_so_far().find("plc: feeding") != std::string::npos; }, 30,
                                      std::chrono::milliseconds(20)))
      << plc.out_so_far() << plc.err_so_far();
  // The piece button starts a part down the line.
  testsupport::click(screen, window, kPieceX, kPieceY);
  ASSERT_TRUE(chaine.wait_for_err("TRANSFERT\n", 60)) << chaine.err_so_far() << plc.out_so_far();
  // Output 10 and input 6 must be at 1 together, within 60 s.
  ASSERT_TRUE(testsupport::eventually([&] { return output(10) == 1 && block->input_values[6] == 1; }, 60,
                                      std::chrono::milliseconds(5)))
      << "station 1 never clamped\n" << plc.out_so_far() << plc.err_so_far();
  ASSERT_TRUE(testsupport::eventually([&] { return output(10) == 0; }, 30, std::chrono::milliseconds(5)))
      << plc.out_so_far();
  ASSERT_TRUE(chaine.wait_for_err(" DESTRUCTION\n", 90)) << chaine.err_so_far() << plc.out_so_far();
  // The PLC's whole stdout, in order. passerelle must not have logged a watchdog line on chaine's
  // stderr during the run.
  EXPECT_EQ(plc.out_so_far(),
            "plc: feeding\nplc: to station 1\nplc: clamped\nplc: releasing\nplc: leaving\n");
  EXPECT_EQ(chaine.err_so_far().find("aucune requete"), std::string::npos) << chaine.err_so_far();
}

TEST_F(PasserelleUnderChaine, QuittingTheLineEndsTheGateway) {
  // The gateway must be chaine's only child; its pid is kept to check that it exits.
  const std::vector<pid_t> children = testsupport::children_of(chaine.pid());
  ASSERT_EQ(children.size(), 1u);
  passerelle_test::wire client(port);
  testsupport::click(screen, window, kQuitX, kQuitY);
  const ProcessResult r = chaine.wait(30);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(chaine.wait_for_err("passerelle: terminaison recue\n", 10)) << chaine.err_so_far();
  EXPECT_EQ(client.receive(10).what, passerelle_test::reply::kind::closed);
  // kill with signal 0 sends nothing, and fails once the process no longer exists.
  EXPECT_TRUE(testsupport::eventually([&] { return kill(children[0], 0) != 0; }, 10, std::chrono::milliseconds(20)));
}

}  // namespace
