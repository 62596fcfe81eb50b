// passerelle as a PLC meets it: the program started on a real block, spoken to over
// real sockets, its replies compared byte for byte with the protocol's.
#include <gtest/gtest.h>

#include "IOshare.h"
#include "eventually.h"
#include "modbus_wire.h"
#include "process.h"
#include "shared_block.h"
#include "signals.h"

#include <arpa/inet.h>
#include <chrono>
#include <dirent.h>
#include <list>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/shm.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using passerelle_test::bytes;
using passerelle_test::describe;
using passerelle_test::frame;
using passerelle_test::pdu_of;
using passerelle_test::reply;
using passerelle_test::wire;
using testsupport::ChildProcess;

// Names for the fixture's server: `count` entries of the signal table, starting at `first`. The
// fixture takes the first input_count as inputs and the next output_count as outputs.
std::list<std::string> names(int first, int count) {
  std::list<std::string> out;
  for (int i = first; i < first + count; ++i) out.emplace_back(table_signaux[i]);
  return out;
}

// Polls `condition` every 5 ms for up to `seconds` (10 by default) and returns whether it ever
// held.
template <class Condition> bool eventually(Condition condition, double seconds = 10) {
  return testsupport::eventually(condition, seconds, std::chrono::milliseconds(5));
}

// Counts the entries of /proc/<pid>/fd. The listing's "." and ".." are counted too, which only
// matters for absolute values, not for a before/after comparison. Returns 0 when the directory
// can't be opened.
int open_descriptors(pid_t pid) {
  int count = 0;
  if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// Read discrete inputs (function 0x02) from address 0, 23 of them. The reply PDU is the function,
// a byte count of 3 and three bytes of bits, hence the 5-byte size that many checks below expect.
const bytes kReadAllInputs{0x02, 0x00, 0x00, 0x00, 23};

// The simulator's block, published by the test, and passerelle started on it as chaine
// starts a controller.
class GatewayOnBlock : public ::testing::Test {
 protected:
  // inputs and outputs are declared before server, so they are built first and the server is made
  // from finished lists. Moving server above them would hand it lists not yet constructed.
  GatewayOnBlock() : inputs(names(0, input_count)), outputs(names(input_count, output_count)), server(inputs, outputs) {
    server.mark_for_removal();
    // Attached read-only: the test only observes what passerelle writes into the block. The
    // destructor's shmdt detaches it.
    block = static_cast<const ioshare::SharedBlock*>(shmat(server.memory_ident(), nullptr, SHM_RDONLY));
  }
  ~GatewayOnBlock() override { shmdt(block); }

  // Extra options go between --port and -automemlink, so -automemlink and the block's identifier
  // always end the command line.
  void start(const std::vector<std::string>& options = {}) {
    port = passerelle_test::free_tcp_port();
    std::vector<std::string> argv{PASSERELLE_PATH, "--port", std::to_string(port)};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-automemlink", std::to_string(server.memory_ident())});
    gateway = std::make_unique<ChildProcess>(argv);
    // The listening line on stderr is the sign that the gateway accepts connections; before it, a
    // connect could be refused. Waits up to 30 s.
    ASSERT_TRUE(gateway->wait_for_err("passerelle: a l'ecoute sur 127.0.0.1:" + std::to_string(port) + "\n", 30))
        << gateway->err_so_far();
  }

  // values needs at least input_count entries. Each call sets every input, then publishes one
  // cycle; the clock test relies on this to advance the block's input clock.
  void publish(const std::vector<int>& values) {
    for (int i = 0; i < input_count; ++i) server.setreset_input(i, values[i]);
    server.inputs_go();
  }

  // A second client, served while the first one's trouble goes on.
  void expect_a_new_client_served() {
    // A fresh connection, so the check holds even while an earlier client's connection is stuck or
    // closed.
    wire other(port);
    const reply r = other.ask(frame(kReadAllInputs));
    EXPECT_EQ(pdu_of(r).size(), 5u) << describe(r) << "\n" << gateway->err_so_far();
  }

  std::list<std::string> inputs, outputs;
  IOsharemem_server server;
  const ioshare::SharedBlock* block = nullptr;
  int port = 0;
  std::unique_ptr<ChildProcess> gateway;
};

// One request passerelle must refuse, with the Modbus exception code it must answer (0x01
// function, 0x02 address, 0x03 value). The code is 0 when the frame is malformed and the
// connection must simply be closed.
struct bad_request {
  const char* what;
  bytes pdu;
  int exception;  // 0: the connection is closed
};

// The address limits follow the block: discrete inputs and input registers 0-22, 14 outputs seen
// as coils and holding registers 0-13, and the clock at input registers 100-101. Counts of 0, 2001
// coils or 126 registers exceed what Modbus allows in one request. Written values other than
// FF00/0000 for a coil, or 0/1 for a register, are refused.
const bad_request kBadRequests[] = {
    {"read/write registers (0x17)", {0x17, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 1}, 0x01},
    {"diagnostics (0x08)", {0x08, 0, 0, 0, 0}, 0x01},
    {"device identification (0x2B)", {0x2B, 0x0E, 0x01, 0x00}, 0x01},
    {"function 0", {0x00, 0, 0, 0, 1}, 0x01},
    {"an exception code as a function (0x81)", {0x81, 0, 0, 0, 1}, 0x01},
    {"discrete input 23", {0x02, 0, 23, 0, 1}, 0x02},
    {"24 discrete inputs", {0x02, 0, 0, 0, 24}, 0x02},
    {"coil 14", {0x01, 0, 14, 0, 1}, 0x02},
    {"input registers 22-23", {0x04, 0, 22, 0, 2}, 0x02},
    {"input register 50, between signals and clock", {0x04, 0, 50, 0, 1}, 0x02},
    {"input registers 101-102", {0x04, 0, 101, 0, 2}, 0x02},
    {"holding register 14", {0x03, 0, 14, 0, 1}, 0x02},
    {"writing coil 14", {0x05, 0, 14, 0xFF, 0x00}, 0x02},
    {"writing holding register 20", {0x06, 0, 20, 0, 1}, 0x02},
    {"writing coils 10-17", {0x0F, 0, 10, 0, 8, 1, 0xFF}, 0x02},
    {"writing holding registers 13-14", {0x10, 0, 13, 0, 2, 4, 0, 1, 0, 1}, 0x02},
    {"reading 0 discrete inputs", {0x02, 0, 0, 0, 0}, 0x03},
    {"reading 2001 coils", {0x01, 0, 0, 0x07, 0xD1}, 0x03},
    {"reading 126 holding registers", {0x03, 0, 0, 0, 126}, 0x03},
    {"reading 0 input registers", {0x04, 0, 0, 0, 0}, 0x03},
    {"a coil written 0x1234", {0x05, 0, 1, 0x12, 0x34}, 0x03},
    {"a register written 2", {0x06, 0, 1, 0, 2}, 0x03},
    {"writing 0 coils", {0x0F, 0, 0, 0, 0, 0}, 0x03},
    {"coils whose byte count is not their number's", {0x0F, 0, 0, 0, 8, 2, 0xFF, 0xFF}, 0x03},
    {"registers whose byte count is not twice their number", {0x10, 0, 0, 0, 2, 3, 0, 1, 0}, 0x03},
    {"a register among several written 7", {0x10, 0, 0, 0, 2, 4, 0, 1, 0, 7}, 0x03},
    {"a read cut short", {0x03, 0, 0, 0}, 0},
    {"a read too long", {0x02, 0, 0, 0, 1, 0}, 0},
    {"a coil write without its value", {0x05, 0, 1}, 0},
    {"coils announced longer than the frame", {0x0F, 0, 0, 0, 8, 1}, 0},
};

// Each case uses a new connection, so one that was closed cannot hide the next result. After each
// case a second client must still be served, showing the fault stays with its own connection.
TEST_F(GatewayOnBlock, EachBadRequestGetsItsExceptionOrLosesItsConnectionOnly) {
  start();
  for (const bad_request& c : kBadRequests) {
    SCOPED_TRACE(c.what);
    wire client(port);
    const reply r = client.ask(frame(c.pdu));
    if (c.exception) {
      // An exception reply is the function code with its high bit set, followed by the code:
      // function 0x17 refused with 0x01 gives PDU 97 01. Framing it with the same defaults as the
      // request also checks that the transaction and unit are echoed.
      const bytes expected = frame({static_cast<std::uint8_t>(c.pdu[0] | 0x80), static_cast<std::uint8_t>(c.exception)});
      EXPECT_EQ(r.data, expected) << describe(r);
      // An exception ends nothing: the same connection is served next.
      EXPECT_EQ(pdu_of(client.ask(frame(kReadAllInputs))).size(), 5u);
    } else {
      EXPECT_EQ(r.what, reply::kind::closed) << describe(r);
    }
    expect_a_new_client_served();
  }
  // Every output starts at 0 and must still be 0: no refused write may reach the block.
  EXPECT_EQ(block->output_values[14 - 1], 0) << "a refused write reached the block";
  for (int k = 0; k < output_count; ++k) EXPECT_EQ(block->output_values[k], 0) << "output " << k;
}

// A frame that breaks the Modbus TCP header itself, sent raw.
struct bad_frame {
  const char* what;
  bytes data;
  bool then_close;  // the client goes away right after sending
};

// Header bytes are transaction (2), protocol (2, must be 0), length (2, counting the unit and PDU)
// and unit. The "half a frame" cases announce length 6 but send only 3 of those 6 bytes.
const bad_frame kBadFrames[] = {
    {"another protocol", {0, 1, 0, 1, 0, 6, 1, 0x02, 0, 0, 0, 1}, false},
    {"a length of 0", {0, 1, 0, 0, 0, 0, 1}, false},
    {"a length of 1 (a unit, no function)", {0, 1, 0, 0, 0, 1, 1}, false},
    {"a length beyond the largest frame", {0, 1, 0, 0, 0x01, 0x00, 1, 0x02}, false},
    {"half a frame, then nothing", {0, 1, 0, 0, 0, 6, 1, 0x02, 0}, false},
    {"half a frame, then the client leaves", {0, 1, 0, 0, 0, 6, 1, 0x02, 0}, true},
    {"half a header, then nothing", {0, 1, 0}, false},
};

// bystander stays connected across all cases and is asked after each one, so a bad frame must
// neither stall nor drop other connections.
TEST_F(GatewayOnBlock, AMalformedOrCutFrameClosesOnlyItsConnection) {
  start();
  wire bystander(port);
  for (const bad_frame& c : kBadFrames) {
    SCOPED_TRACE(c.what);
    {
      wire client(port);
      client.send(c.data);
      if (!c.then_close) {
        // A part of a frame waits its time and no longer.
        const reply r = client.receive(10);
        EXPECT_EQ(r.what, reply::kind::closed) << describe(r);
      }
    }
    EXPECT_EQ(pdu_of(bystander.ask(frame(kReadAllInputs))).size(), 5u);
    expect_a_new_client_served();
  }
}

TEST_F(GatewayOnBlock, ReadsGiveTheLatestCycleCopiedAndItsClock) {
  start();
  std::vector<int> values(input_count);
  // Every third input is on, so bits and words show a pattern rather than all zeros or all ones.
  for (int i = 0; i < input_count; ++i) values[i] = (i % 3 == 0) ? 1 : 0;
  // Past 65535 cycles, so that the clock's high word counts.
  for (int i = 0; i < 70000; ++i) publish(values);
  // The clock is read from the block after the last publish. passerelle may copy that cycle later,
  // hence the eventually below.
  const std::int32_t clock = block->input_clock;
  ASSERT_GT(clock, 65535);
  wire client(port);
  // Input register 100 holds the clock's low 16 bits and 101 its high 16 bits, each big-endian.
  // For a clock of 70000 (0x00011170) the PDU is 04 04 11 70 00 01.
  const bytes clock_pdu{0x04, 0x04, static_cast<std::uint8_t>((clock >> 8) & 0xFF), static_cast<std::uint8_t>(clock & 0xFF),
                        static_cast<std::uint8_t>(clock >> 24), static_cast<std::uint8_t>((clock >> 16) & 0xFF)};
  // Retried until passerelle has copied the latest cycle, for up to 10 s.
  ASSERT_TRUE(eventually([&] { return pdu_of(client.ask(frame({0x04, 0, 100, 0, 2}))) == clock_pdu; }))
      << describe(client.ask(frame({0x04, 0, 100, 0, 2}))) << " for clock " << clock;

  // Input i is bit i%8 of byte i/8, so input 9 is bit 1 of byte 1, and 23 inputs fill three bytes.
  // Each input is also one big-endian word, 0 or 1.
  bytes bits(3, 0);
  bytes words;
  for (int i = 0; i < input_count; ++i) {
    if (values[i]) bits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    words.push_back(0);
    words.push_back(static_cast<std::uint8_t>(values[i]));
  }
  bytes expected_bits{0x02, 3};
  expected_bits.insert(expected_bits.end(), bits.begin(), bits.end());
  EXPECT_EQ(pdu_of(client.ask(frame(kReadAllInputs))), expected_bits);
  // 23 registers make 46 bytes.
  bytes expected_words{0x04, 46};
  expected_words.insert(expected_words.end(), words.begin(), words.end());
  EXPECT_EQ(pdu_of(client.ask(frame({0x04, 0, 0, 0, 23}))), expected_words);
}

// One write, the reply passerelle must give, and every output as it must stand afterwards.
struct write_case {
  const char* what;
  bytes pdu;
  bytes reply;
  std::vector<int> outputs;  // the block's outputs right after the reply
};

// The cases run in order on one connection, each building on the last. Coils 0-13 from 10100101
// and 00100001 set outputs 0, 2, 5 and 7 from the first byte and 8 and 13 from the second, which
// also clears output 10. Registers 12-13 then set 12 and clear 13.
const write_case kWrites[] = {
    {"coil 2 on", {0x05, 0, 2, 0xFF, 0}, {0x05, 0, 2, 0xFF, 0}, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"register 10 at 1", {0x06, 0, 10, 0, 1}, {0x06, 0, 10, 0, 1}, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
    {"coils 0-13", {0x0F, 0, 0, 0, 14, 2, 0b10100101, 0b00100001}, {0x0F, 0, 0, 0, 14},
     {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1}},
    {"registers 12-13", {0x10, 0, 12, 0, 2, 4, 0, 1, 0, 0}, {0x10, 0, 12, 0, 2},
     {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0}},
    {"coil 0 off", {0x05, 0, 0, 0, 0}, {0x05, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0}},
};

TEST_F(GatewayOnBlock, AWriteIsInTheBlockWhenItsReplyComesAndCoilsAndRegistersAreOneOutput) {
  start();
  wire client(port);
  for (const write_case& c : kWrites) {
    SCOPED_TRACE(c.what);
    // A single write's reply echoes the request; a multiple write's reply echoes its address and
    // count.
    const reply r = client.ask(frame(c.pdu));
    ASSERT_EQ(pdu_of(r), c.reply) << describe(r);
    // Read from the block right after the reply, so the write must already be in the block when
    // its reply is sent.
    std::vector<int> in_block(block->output_values, block->output_values + output_count);
    EXPECT_EQ(in_block, c.outputs);
    // Coils and holding registers 0-13 must read back the same 14 outputs: coils as two bytes of
    // bits, registers as 28 bytes of 0/1 words.
    bytes coils{0x01, 2, 0, 0};
    bytes registers{0x03, 28};
    for (int k = 0; k < output_count; ++k) {
      if (c.outputs[k]) coils[2 + k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
      registers.push_back(0);
      registers.push_back(static_cast<std::uint8_t>(c.outputs[k]));
    }
    EXPECT_EQ(pdu_of(client.ask(frame({0x01, 0, 0, 0, 14}))), coils);
    EXPECT_EQ(pdu_of(client.ask(frame({0x03, 0, 0, 0, 14}))), registers);
  }
}

TEST_F(GatewayOnBlock, WithAUnitIdOnlyThatUnitIsAnswered) {
  start({"--esclave", "7"});
  wire client(port);
  // A short 0.5 s wait. A request for another unit gets no reply, yet the connection stays open,
  // as the next ask on it shows.
  const reply ignored = client.ask(frame(kReadAllInputs, 1), 0.5);
  EXPECT_EQ(ignored.what, reply::kind::silent) << describe(ignored);
  const reply answered = client.ask(frame(kReadAllInputs, 7));
  ASSERT_EQ(answered.what, reply::kind::bytes) << describe(answered);
  // Byte 6 of the header is the unit, echoed from the request.
  EXPECT_EQ(answered.data[6], 7);
}

TEST_F(GatewayOnBlock, WithoutAUnitIdEveryUnitIsAnswered) {
  start();
  wire client(port);
  // Units at both ends of the byte, 0 and 255, are included.
  for (std::uint8_t unit : {0, 1, 247, 255}) {
    const reply r = client.ask(frame(kReadAllInputs, unit));
    ASSERT_EQ(r.what, reply::kind::bytes) << describe(r) << " unit " << int{unit};
    EXPECT_EQ(r.data[6], unit);
  }
}

TEST_F(GatewayOnBlock, AThousandConnectionsLeaveNoDescriptorBehind) {
  start();
  // Taken once the gateway is listening, so only its standing descriptors are counted.
  const int before = open_descriptors(gateway->pid());
  for (int i = 0; i < 1000; ++i) {
    wire client(port);
    ASSERT_TRUE(client.connected());
    // Every other one leaves without a word.
    if (i % 2 == 0) {
      ASSERT_EQ(pdu_of(client.ask(frame(kReadAllInputs))).size(), 5u) << "connection " << i;
    }
  }
  // passerelle sees closes asynchronously, so the count is polled until it falls back.
  EXPECT_TRUE(eventually([&] { return open_descriptors(gateway->pid()) == before; }))
      << open_descriptors(gateway->pid()) << " descriptors open, " << before << " before";
}

TEST_F(GatewayOnBlock, TheNinthClientIsRefusedAndSilentOnesBlockNobody) {
  start();
  std::vector<std::unique_ptr<wire>> clients;
  // Eight connections are opened and kept; the last is asked while the first seven send nothing.
  for (int i = 0; i < 8; ++i) clients.push_back(std::make_unique<wire>(port));
  // Seven say nothing; the last one is served all the same.
  ASSERT_EQ(pdu_of(clients.back()->ask(frame(kReadAllInputs))).size(), 5u) << gateway->err_so_far();
  // The ninth connect itself succeeds; passerelle then closes it and logs the refusal.
  wire ninth(port);
  const reply refused = ninth.ask(frame(kReadAllInputs));
  EXPECT_EQ(refused.what, reply::kind::closed) << describe(refused);
  EXPECT_TRUE(gateway->wait_for_err("passerelle: connexion refusee: 8 clients au plus\n", 10)) << gateway->err_so_far();
  // Dropping the first client frees a slot. eventually retries with 1 s asks until a new client is
  // served.
  clients.front().reset();
  EXPECT_TRUE(eventually([&] {
    wire again(port);
    return pdu_of(again.ask(frame(kReadAllInputs), 1)).size() == 5u;
  })) << gateway->err_so_far();
}

TEST_F(GatewayOnBlock, TheWatchdogZeroesTheOutputsAfterTheFirstRequestAndAWriteRestoresControl) {
  start({"--chien", "300"});
  const std::string tripped = "passerelle: aucune requete depuis 300 ms: sorties a 0\n";
  // Not armed before the first request.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(gateway->err_so_far().find(tripped), std::string::npos) << gateway->err_so_far();
  {
    wire client(port);
    // Coils 0-13 written with FF and 3F turn all 14 outputs on, since 3F sets bits 0-5 of the
    // second byte (outputs 8-13). The client then closes and no request follows.
    ASSERT_EQ(pdu_of(client.ask(frame({0x0F, 0, 0, 0, 14, 2, 0xFF, 0x3F}))).size(), 5u);
  }
  ASSERT_TRUE(gateway->wait_for_err(tripped, 10)) << gateway->err_so_far();
  // Once the watchdog line appears, every output in the block must be 0.
  for (int k = 0; k < output_count; ++k) EXPECT_EQ(block->output_values[k], 0) << "output " << k;
  wire client(port);
  EXPECT_EQ(pdu_of(client.ask(frame({0x01, 0, 0, 0, 14}))), (bytes{0x01, 2, 0, 0}));
  // A write to coil 3 is what gives control back, with its own log line.
  ASSERT_EQ(pdu_of(client.ask(frame({0x05, 0, 3, 0xFF, 0}))).size(), 5u);
  EXPECT_EQ(block->output_values[3], 1);
  EXPECT_TRUE(gateway->wait_for_err("passerelle: ecriture recue: commande reprise\n", 10)) << gateway->err_so_far();
  // Armed again: the silence that follows trips it a second time.
  EXPECT_TRUE(gateway->wait_for_err_count(tripped, 2, 10)) << gateway->err_so_far();
  EXPECT_EQ(block->output_values[3], 0);
}

TEST_F(GatewayOnBlock, AWatchdogOfZeroNeverTrips) {
  start({"--chien", "0"});
  wire client(port);
  ASSERT_EQ(pdu_of(client.ask(frame({0x05, 0, 3, 0xFF, 0}))).size(), 5u);
  // 1.5 s of silence after a write is five times the 300 ms that trips the watchdog above. Output
  // 3 must stay on and nothing may be logged.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(block->output_values[3], 1);
  EXPECT_EQ(gateway->err_so_far().find("aucune requete"), std::string::npos) << gateway->err_so_far();
}

TEST_F(GatewayOnBlock, TheLineEndingClosesTheConnectionsAndEndsTheGatewayWithStatusZero) {
  start();
  wire client(port);
  ASSERT_EQ(pdu_of(client.ask(frame(kReadAllInputs))).size(), 5u);
  // Ending the sharing from the simulator's side is what stops passerelle.
  server.sharing_terminate();
  const testsupport::ProcessResult result = gateway->wait(20);
  EXPECT_EQ(result.status, 0) << result.err;
  // The whole of stderr, in order: the block identifier line, the listening line, then the
  // termination line. Any other output fails the test.
  EXPECT_EQ(result.err, "ident_mem=" + std::to_string(server.memory_ident()) +
                            "\npasserelle: a l'ecoute sur 127.0.0.1:" + std::to_string(port) +
                            "\npasserelle: terminaison recue\n");
  // Connections still open are closed by the gateway on its way out.
  EXPECT_EQ(client.receive(5).what, reply::kind::closed);
}

TEST_F(GatewayOnBlock, APortInUseIsReportedWithStatusOne) {
  // A listening socket on an ephemeral loopback port, held so that passerelle's bind to the same
  // port must fail.
  const int busy = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(busy, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(busy, 1), 0);
  socklen_t size = sizeof address;
  getsockname(busy, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string port_text = std::to_string(ntohs(address.sin_port));
  // run_process waits for passerelle to exit; busy is closed only afterwards.
  const testsupport::ProcessResult result = testsupport::run_process(
      {PASSERELLE_PATH, "--port", port_text, "-automemlink", std::to_string(server.memory_ident())});
  close(busy);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ident_mem=" + std::to_string(server.memory_ident()) +
                            "\npasserelle: impossible d'ecouter sur 127.0.0.1:" + port_text + ": Address already in use\n");
}

struct refused_arguments {
  std::vector<std::string> args;
  const char* reason;
};

// Each case must exit with status 1 and print on stderr its reason, then the usage line. --help
// prints the usage alone on stdout, with status 0.
TEST(PasserelleArguments, BadArgumentsAreRefusedWithTheirReasonAndTheUsage) {
  const std::string usage =
      "usage: passerelle [--port N] [--ecoute ADRESSE] [--chien MS] [--esclave ID] -automemlink <ident_mem>\n";
  const refused_arguments cases[] = {
      {{}, "pas de bloc: passerelle se lance par chaine (chaine passerelle [options])"},
      {{"--port", "0", "-automemlink", "5"}, "--port attend un port de 1 a 65535"},
      {{"--port", "65536", "-automemlink", "5"}, "--port attend un port de 1 a 65535"},
      {{"--port", "50x", "-automemlink", "5"}, "--port attend un port de 1 a 65535"},
      {{"--port"}, "--port attend un port de 1 a 65535"},
      {{"--ecoute", "localhost", "-automemlink", "5"}, "--ecoute attend une adresse IPv4 (127.0.0.1, 0.0.0.0...)"},
      {{"--ecoute", "1.2.3", "-automemlink", "5"}, "--ecoute attend une adresse IPv4 (127.0.0.1, 0.0.0.0...)"},
      {{"--chien", "-1", "-automemlink", "5"}, "--chien attend une duree en ms de 0 a 3600000"},
      {{"--esclave", "256", "-automemlink", "5"}, "--esclave attend un numero d'esclave de 0 a 255"},
      {{"--vite", "-automemlink", "5"}, "option inconnue: --vite"},
      {{"-automemlink", "x12"}, "-automemlink attend l'identifiant du bloc"},
  };
  for (const refused_arguments& c : cases) {
    std::vector<std::string> argv{PASSERELLE_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const testsupport::ProcessResult result = testsupport::run_process(argv);
    EXPECT_EQ(result.status, 1) << c.reason;
    EXPECT_EQ(result.err, std::string("passerelle: ") + c.reason + "\n" + usage);
  }
  const testsupport::ProcessResult help = testsupport::run_process({PASSERELLE_PATH, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage);
}

}  // namespace
