/*
 * Gathers a connection's received bytes and hands out one whole Modbus TCP frame per call to next,
 * leaving any partial tail buffered until more bytes arrive.
 */
#include "frame_reader.h"

#include <modbus.h>

namespace passerelle {

void frame_reader::append(const std::uint8_t* bytes, std::size_t count) {
  pending_.insert(pending_.end(), bytes, bytes + count);
}

frame_reader::status frame_reader::next(std::vector<std::uint8_t>& frame) {
  if (pending_.size() < kHeaderLength) return status::need_more;
  const unsigned protocol = (unsigned{pending_[2]} << 8) | pending_[3];
  // The length counts the unit and the function at least, a whole frame at most.
  const std::size_t length = (std::size_t{pending_[4]} << 8) | pending_[5];
  if (protocol != 0 || length < 2 || length > MODBUS_MAX_PDU_LENGTH + 1) return status::malformed;
  // The length field counts from the unit byte on, which the header already holds: a length of 6
  // gives 7 - 1 + 6 = 12 bytes.
  const std::size_t whole = kHeaderLength - 1 + length;
  if (pending_.size() < whole) return status::need_more;
  frame.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
  return status::frame;
}

}  // namespace passerelle
