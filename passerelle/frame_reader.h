// Cuts a connection's byte stream into Modbus TCP frames without ever waiting for the
// rest of one: each connection keeps its own bytes, so a slow or cut frame holds up
// nobody but its sender.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace passerelle {

// A frame: the 7-byte header (transaction, protocol, length, unit) then the function
// code and its data.
constexpr std::size_t kHeaderLength = 7;

class frame_reader {
 public:
  enum class status { need_more, frame, malformed };

  void append(const std::uint8_t* bytes, std::size_t count);
  // The next whole frame into `frame`; malformed when the header cannot start a frame
  // (another protocol, a length outside 2..254): nothing after it can be trusted.
  status next(std::vector<std::uint8_t>& frame);
  // Bytes of a frame not yet whole are waiting.
  bool holds_part() const { return !pending_.empty(); }

 private:
  std::vector<std::uint8_t> pending_;
};

}  // namespace passerelle
