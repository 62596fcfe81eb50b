// What the gateway serves, and the verdict on one request before anything is answered:
// libmodbus builds the replies, but only to requests that fit the map (its reply code
// trusts what it is handed).
#pragma once

#include <cstddef>
#include <cstdint>

namespace passerelle {

// The map: signals in block order, 0-based.
//   discrete inputs 0..inputs-1, input registers 0..inputs-1: the inputs as 0/1;
//   input registers 100 and 101: the input clock, low word then high word;
//   coils 0..outputs-1, holding registers 0..outputs-1: the outputs as 0/1.
struct address_map {
  int inputs = 0;
  int outputs = 0;
  static constexpr int kClockRegister = 100;
  static constexpr int kClockRegisters = 2;
};

// The functions answered.
enum function_code : std::uint8_t {
  read_coils = 0x01,
  read_discrete_inputs = 0x02,
  read_holding_registers = 0x03,
  read_input_registers = 0x04,
  write_single_coil = 0x05,
  write_single_register = 0x06,
  write_multiple_coils = 0x0F,
  write_multiple_registers = 0x10,
};

// A 16-bit field of a frame, high byte first.
inline unsigned word_at(const std::uint8_t* bytes) { return (unsigned{bytes[0]} << 8) | bytes[1]; }

enum class verdict {
  answer,            // fits the map: libmodbus replies
  illegal_function,  // exception 01
  illegal_address,   // exception 02
  illegal_value,     // exception 03
  malformed,         // the frame does not match its function's layout: the connection ends
};

// The exception code sent for `v` (0 for answer and malformed).
int exception_code(verdict v);

// `pdu` is the function code and its data, `length` bytes (at least 1).
verdict check_request(const address_map& map, const std::uint8_t* pdu, std::size_t length);

// True for the functions that write outputs (5, 6, 15, 16).
bool writes_outputs(std::uint8_t function);

}  // namespace passerelle
