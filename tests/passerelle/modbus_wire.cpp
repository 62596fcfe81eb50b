/*
 * Client side of Modbus TCP over loopback sockets, for tests. frame puts the seven-byte header in
 * front of a PDU, and wire owns one connection and sends bytes exactly as given. receive gathers
 * bytes until the header's length says a frame is whole, and pdu_of strips the header off again.
 * describe turns a reply into text for failure messages. A wire whose connect failed keeps fd -1,
 * so its sends do nothing and its receives report closed.
 */
#include "modbus_wire.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace passerelle_test {

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

// Binds port 0 so the kernel chooses a free port, reads it back and closes the socket. The port is
// free when returned, not reserved.
int free_tcp_port() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

bytes frame(const bytes& pdu, std::uint8_t unit, std::uint16_t transaction) {
  // The length field counts the unit byte and the PDU: kReadAllInputs (5 bytes) gives 12 34 00 00
  // 00 06 01, then the PDU.
  const std::size_t length = pdu.size() + 1;
  bytes out;
  out.reserve(7 + pdu.size());
  for (unsigned value : {unsigned{transaction} >> 8, unsigned{transaction} & 0xFFu, 0u, 0u,
                         static_cast<unsigned>(length >> 8), static_cast<unsigned>(length & 0xFF), unsigned{unit}})
    out.push_back(static_cast<std::uint8_t>(value));
  for (std::uint8_t b : pdu) out.push_back(b);
  return out;
}

std::string describe(const reply& r) {
  if (r.what == reply::kind::closed) return "connection closed";
  if (r.what == reply::kind::silent) return "no reply";
  std::ostringstream text;
  text << std::hex;
  for (std::uint8_t b : r.data) text << (b < 16 ? " 0" : " ") << int{b};
  return "reply" + text.str();
}

wire::wire(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = loopback(port);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

wire::~wire() {
  if (fd_ >= 0) close(fd_);
}

void wire::send(const bytes& data) {
  // With MSG_NOSIGNAL, sending to a peer that has closed returns an error instead of raising
  // SIGPIPE, which would end the test process.
  if (fd_ >= 0) (void)!::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
}

reply wire::receive(double seconds) {
  reply r;
  if (fd_ < 0) {
    r.what = reply::kind::closed;
    return r;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // A whole frame: its header's length says where it ends.
    if (r.data.size() >= 6 && r.data.size() >= 6u + ((r.data[4] << 8) | r.data[5])) {
      r.what = reply::kind::bytes;
      return r;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Out of time: what stays silent, and data keeps whatever part arrived.
    if (left.count() <= 0) return r;
    pollfd p{fd_, POLLIN, 0};
    // A poll timeout or error goes back to the deadline check.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    std::uint8_t buffer[512];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    // 0 is the peer's orderly close and a negative value an error; both report closed.
    if (got <= 0) {
      r.what = reply::kind::closed;
      return r;
    }
    r.data.insert(r.data.end(), buffer, buffer + got);
  }
}

reply wire::ask(const bytes& data, double seconds) {
  send(data);
  return receive(seconds);
}

bytes pdu_of(const reply& r) {
  // At least 8 bytes: the 7-byte header and a function code.
  if (r.what != reply::kind::bytes || r.data.size() < 8) return {};
  return bytes(r.data.begin() + 7, r.data.end());
}

}  // namespace passerelle_test
