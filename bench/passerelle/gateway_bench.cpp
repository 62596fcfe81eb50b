// The gateway's pace on the loopback: requests answered per second with 1 and 4 clients,
// and the time from a coil write leaving the client to its value in the block.
#include <benchmark/benchmark.h>

#include "IOshare.h"
#include "gateway.h"
#include "signals.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <list>
#include <memory>
#include <modbus.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::list<std::string> names(int first, int count) {
  std::list<std::string> out;
  for (int i = first; i < first + count; ++i) out.emplace_back(table_signaux[i]);
  return out;
}

int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// A block and the gateway serving it on a thread, for the whole program.
struct served_block {
  served_block() : inputs(names(0, input_count)), outputs(names(input_count, output_count)), server(inputs, outputs) {
    server.mark_for_removal();
    passerelle::gateway_options options;
    options.port = free_port();
    options.watchdog_ms = 0;
    port = options.port;
    std::ostringstream log;
    std::string error;
    gateway = passerelle::gateway::open(server.memory_ident(), options, log, error);
    if (!gateway) throw std::runtime_error(error);
    thread = std::thread([this] { gateway->serve(); });
  }
  ~served_block() {
    server.sharing_terminate();
    thread.join();
  }

  std::list<std::string> inputs, outputs;
  IOsharemem_server server;
  int port = 0;
  std::unique_ptr<passerelle::gateway> gateway;
  std::thread thread;
};

served_block& block() {
  static served_block b;
  return b;
}

struct client {
  explicit client(int port) : ctx(modbus_new_tcp("127.0.0.1", port)) {
    if (modbus_connect(ctx) != 0) throw std::runtime_error("no connection");
  }
  ~client() {
    modbus_close(ctx);
    modbus_free(ctx);
  }
  modbus_t* ctx;
};

// One discrete input read of all 23 inputs per iteration.
void BM_ReadAllInputs(benchmark::State& state) {
  client c(block().port);
  std::uint8_t bits[23];
  for (auto _ : state)
    if (modbus_read_input_bits(c.ctx, 0, 23, bits) != 23) state.SkipWithError("read refused");
  state.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadAllInputs)->Threads(1)->Threads(4)->UseRealTime();

// From the frame leaving the client to the value seen in the block, then the reply taken.
void BM_CoilWriteToBlock(benchmark::State& state) {
  served_block& b = block();
  client c(b.port);
  std::vector<double> microseconds;
  int value = 0;
  for (auto _ : state) {
    value ^= 1;
    const std::uint8_t request[] = {1, 0x05, 0, 2, static_cast<std::uint8_t>(value ? 0xFF : 0), 0};
    const auto sent = std::chrono::steady_clock::now();
    if (modbus_send_raw_request(c.ctx, request, sizeof request) < 0) state.SkipWithError("send failed");
    while (b.server.output_value(2) != value) {
    }
    microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
    std::uint8_t reply[MODBUS_TCP_MAX_ADU_LENGTH];
    if (modbus_receive_confirmation(c.ctx, reply) < 0) state.SkipWithError("no reply");
  }
  std::sort(microseconds.begin(), microseconds.end());
  state.counters["median_us"] = microseconds[microseconds.size() / 2];
  state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
}
BENCHMARK(BM_CoilWriteToBlock)->Iterations(20000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
