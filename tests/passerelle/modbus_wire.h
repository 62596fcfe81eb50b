// Modbus TCP as raw bytes on a real socket: the frames a test sends are exactly the
// bytes it writes, well formed or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace passerelle_test {

using bytes = std::vector<std::uint8_t>;

// A port nobody listens on now, for a gateway of this test's own.
int free_tcp_port();

// A frame: the header for `pdu` (transaction 1, protocol 0, the length, `unit`) then `pdu`.
bytes frame(const bytes& pdu, std::uint8_t unit = 1, std::uint16_t transaction = 0x1234);

struct reply {
  enum class kind { bytes, closed, silent };
  kind what = kind::silent;
  bytes data;  // the whole frame received, header included
};

std::string describe(const reply& r);

class wire {
 public:
  explicit wire(int port);  // connected, or the test fails on its first use
  ~wire();
  wire(const wire&) = delete;
  wire& operator=(const wire&) = delete;

  bool connected() const { return fd_ >= 0; }
  void send(const bytes& data);
  // One reply frame, or the connection's end, within `seconds`; silent otherwise.
  reply receive(double seconds = 5);
  // send then receive.
  reply ask(const bytes& data, double seconds = 5);

 private:
  int fd_ = -1;
};

// The PDU of a reply frame (function code onwards), empty if it has none.
bytes pdu_of(const reply& r);

}  // namespace passerelle_test
