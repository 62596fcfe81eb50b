/*
 * Checks a Modbus request's PDU against the served map before libmodbus answers it. check_request
 * dispatches on the function code to one of three checks, for reads, single writes and multiple
 * writes. Each tests the frame's length first, then the quantity and values, then the address
 * span, and returns the first failure as a verdict. exception_code turns that verdict into the
 * exception sent back, and writes_outputs picks out the four write functions.
 */
#include "address_map.h"

#include <modbus.h>

namespace passerelle {

namespace {

// The span first..first+count-1 must lie inside start..start+size-1. Example: 100, 2 against 100,
// 2 passes, while 101, 2 fails because 103 > 102.
bool within(unsigned first, unsigned count, unsigned start, unsigned size) {
  return first >= start && first + count <= start + size;
}

// Input registers come from two separate areas, and a span must fit wholly inside one. With 100
// inputs, 99, 2 is refused because it crosses from the inputs into the clock.
bool readable_register_span(const address_map& map, unsigned first, unsigned count) {
  return within(first, count, 0, map.inputs) ||
         within(first, count, address_map::kClockRegister, address_map::kClockRegisters);
}

// Functions 1 to 4: an address and a quantity.
verdict check_read(const address_map& map, std::uint8_t fn, const std::uint8_t* data, std::size_t size) {
  if (size != 4) return verdict::malformed;
  const unsigned first = word_at(data);
  const unsigned count = word_at(data + 2);
  const bool bits = fn == read_coils || fn == read_discrete_inputs;
  const unsigned limit = bits ? MODBUS_MAX_READ_BITS : MODBUS_MAX_READ_REGISTERS;
  // A count of 0, or one beyond the library's per-request maximum, gives exception 03 before the
  // address is looked at.
  if (count < 1 || count > limit) return verdict::illegal_value;
  bool fits = false;
  switch (fn) {
    case read_coils:
    // Holding registers mirror the coils, so both are bounded by the outputs.
    case read_holding_registers: fits = within(first, count, 0, map.outputs); break;
    case read_discrete_inputs: fits = within(first, count, 0, map.inputs); break;
    default: fits = readable_register_span(map, first, count); break;
  }
  return fits ? verdict::answer : verdict::illegal_address;
}

verdict check_single_write(const address_map& map, std::uint8_t fn, const std::uint8_t* data, std::size_t size) {
  if (size != 4) return verdict::malformed;
  const unsigned value = word_at(data + 2);
  // A single coil accepts only 0x0000 for off and 0xFF00 for on.
  if (fn == write_single_coil && value != 0x0000 && value != 0xFF00) return verdict::illegal_value;
  if (!within(word_at(data), 1, 0, map.outputs)) return verdict::illegal_address;
  // A register holds an output: 0 or 1, nothing else, so that a PLC writing 2 learns it.
  if (fn == write_single_register && value > 1) return verdict::illegal_value;
  return verdict::answer;
}

verdict check_multiple_write(const address_map& map, std::uint8_t fn, const std::uint8_t* data, std::size_t size) {
  // Address, quantity and byte count take 5 bytes, which must be present before byte_count is
  // read; the payload after them must then be exactly byte_count long.
  if (size < 5) return verdict::malformed;
  const unsigned first = word_at(data);
  const unsigned count = word_at(data + 2);
  const unsigned byte_count = data[4];
  if (size != 5 + byte_count) return verdict::malformed;
  const bool bits = fn == write_multiple_coils;
  const unsigned limit = bits ? MODBUS_MAX_WRITE_BITS : MODBUS_MAX_WRITE_REGISTERS;
  if (count < 1 || count > limit) return verdict::illegal_value;
  // Example: 10 coils need (10 + 7) / 8 = 2 bytes, and 3 registers need 6.
  if (byte_count != (bits ? (count + 7) / 8 : 2 * count)) return verdict::illegal_value;
  if (!within(first, count, 0, map.outputs)) return verdict::illegal_address;
  // Each register value must be 0 or 1, as for a single register write.
  if (!bits)
    for (unsigned i = 0; i < count; ++i)
      if (word_at(data + 5 + 2 * i) > 1) return verdict::illegal_value;
  return verdict::answer;
}

}  // namespace

int exception_code(verdict v) {
  switch (v) {
    case verdict::illegal_function: return MODBUS_EXCEPTION_ILLEGAL_FUNCTION;
    case verdict::illegal_address: return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
    case verdict::illegal_value: return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
    default: return 0;
  }
}

verdict check_request(const address_map& map, const std::uint8_t* pdu, std::size_t length) {
  const std::uint8_t fn = pdu[0];
  const std::uint8_t* data = pdu + 1;
  // For a known function, length 1 gives size 0, which every check refuses as malformed.
  const std::size_t size = length - 1;
  switch (fn) {
    case read_coils:
    case read_discrete_inputs:
    case read_holding_registers:
    case read_input_registers: return check_read(map, fn, data, size);
    case write_single_coil:
    case write_single_register: return check_single_write(map, fn, data, size);
    case write_multiple_coils:
    case write_multiple_registers: return check_multiple_write(map, fn, data, size);
    default: return verdict::illegal_function;
  }
}

bool writes_outputs(std::uint8_t function) {
  return function == write_single_coil || function == write_single_register ||
         function == write_multiple_coils || function == write_multiple_registers;
}

}  // namespace passerelle
