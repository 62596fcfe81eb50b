// The Modbus TCP server on the shared block: one thread, one poll loop over the listening
// socket, the clients (8 at most) and the line's end; libmodbus builds and sends the
// replies, the loop frames the requests and checks them against the map first.
#pragma once

#include "address_map.h"
#include "cycle_watch.h"
#include "frame_reader.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class IOsharemem_client;
typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

namespace passerelle {

struct gateway_options {
  std::string address = "127.0.0.1";
  int port = 5020;
  int watchdog_ms = 1000;  // 0: no watchdog
  int unit = -1;           // the only unit id answered; -1: any
};

constexpr int kMaxClients = 8;

class gateway {
 public:
  using clock = std::chrono::steady_clock;

  // Attaches to the block `ident` and listens. Null, and `error` set, when it cannot.
  static std::unique_ptr<gateway> open(int ident, const gateway_options& options, std::ostream& log,
                                       std::string& error);
  ~gateway();
  gateway(const gateway&) = delete;
  gateway& operator=(const gateway&) = delete;

  // Serves until the line ends, then closes every connection.
  void serve();

 private:
  struct connection {
    int fd;
    frame_reader reader;
    clock::time_point part_since;  // when the pending part of a frame began
  };

  gateway(const gateway_options& options, std::ostream& log);
  bool start(int ident, std::string& error);
  int poll_timeout_ms(clock::time_point now) const;
  void accept_client();
  // False when the connection is to be closed.
  bool read_from(connection& c);
  bool handle_frame(connection& c, const std::vector<std::uint8_t>& frame);
  void copy_inputs_into_map();
  void apply_write(const std::uint8_t* pdu);
  void set_output(unsigned index, int value);
  void note_request(bool writes);
  void check_deadlines(clock::time_point now);
  void close_connection(std::size_t index);

  gateway_options options_;
  std::ostream& log_;
  std::unique_ptr<IOsharemem_client> controller_;
  std::unique_ptr<cycle_watch> watch_;
  modbus_t* modbus_ = nullptr;
  modbus_mapping_t* mapping_ = nullptr;
  int listen_fd_ = -1;
  address_map map_;
  std::vector<std::string> output_names_;
  std::vector<int> outputs_;  // as last written into the block
  std::vector<connection> connections_;
  // The watchdog: armed by the first request, tripped after `watchdog_ms` without one.
  bool watchdog_armed_ = false;
  bool outputs_held_at_zero_ = false;
  clock::time_point last_request_;
};

}  // namespace passerelle
