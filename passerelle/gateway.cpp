/*
 * Serves Modbus TCP clients on the shared block from a single poll loop. start attaches the
 * controller and the cycle watch, sizes the libmodbus mapping from the published signals and opens
 * the listening socket; serve then polls the end descriptor, the listener and each connection.
 * Bytes go through read_from into each connection's frame_reader, and handle_frame checks every
 * frame before libmodbus replies from the mapping, which is refreshed from the latest cycle.
 * outputs_ mirrors what was last written to the block, so set_output only writes changes. The
 * watchdog zeroes every output after a silence and resumes only on an answered write.
 */
#include "gateway.h"

#include "IOshare.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <ostream>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace passerelle {

namespace {

// A frame begun and not finished within this time was cut: its connection ends.
constexpr auto kFramePartLimit = std::chrono::seconds(1);

// The line is built whole and sent in one write, then flushed.
void say(std::ostream& log, const std::string& text) {
  const std::string line = "passerelle: " + text + '\n';
  log.write(line.data(), static_cast<std::streamsize>(line.size()));
  log.flush();
}

}  // namespace

std::unique_ptr<gateway> gateway::open(int ident, const gateway_options& options, std::ostream& log,
                                       std::string& error) {
  // start runs after construction. On failure the unique_ptr frees whatever start had made, and
  // the destructor tests each resource.
  std::unique_ptr<gateway> g(new gateway(options, log));
  if (!g->start(ident, error)) return nullptr;
  return g;
}

gateway::gateway(const gateway_options& options, std::ostream& log) : options_(options), log_(log) {}

// Each resource is released only if start got that far: listen_fd_ stays -1 and the pointers stay
// null otherwise.
gateway::~gateway() {
  for (const connection& c : connections_) close(c.fd);
  if (listen_fd_ >= 0) close(listen_fd_);
  if (mapping_) modbus_mapping_free(mapping_);
  if (modbus_) modbus_free(modbus_);
}

bool gateway::start(int ident, std::string& error) {
  // Attached as every controller is: a block it cannot use ends it with the library's
  // message, and its identifier goes to the log.
  controller_ = std::make_unique<IOsharemem_client>(ident);
  watch_ = cycle_watch::start(ident, error);
  if (!watch_) return false;
  output_names_ = controller_->published_outputs();
  map_.inputs = static_cast<int>(controller_->published_inputs().size());
  map_.outputs = static_cast<int>(output_names_.size());
  // Input registers 0..inputs-1 hold the inputs and the clock follows at kClockRegister, so more
  // inputs would overlap the clock.
  if (map_.inputs > address_map::kClockRegister) {
    error = "trop d'entrees pour la carte des adresses";
    return false;
  }
  const std::string where = options_.address + ":" + std::to_string(options_.port);
  modbus_ = modbus_new_tcp(options_.address.c_str(), options_.port);
  if (modbus_)
    mapping_ = modbus_mapping_new_start_address(0, map_.outputs, 0, map_.inputs, 0, map_.outputs, 0,
                                                address_map::kClockRegister + address_map::kClockRegisters);
  if (modbus_ && mapping_) listen_fd_ = modbus_tcp_listen(modbus_, kMaxClients);
  // listen_fd_ stays -1 when modbus_ or mapping_ could not be made, so this one test covers all
  // three failures.
  if (listen_fd_ < 0) {
    error = "impossible d'ecouter sur " + where + ": " + modbus_strerror(errno);
    return false;
  }
  // The mirror and the block start with every output at 0.
  outputs_.assign(output_names_.size(), 0);
  for (std::size_t i = 0; i < output_names_.size(); ++i) controller_->setreset_output(output_names_[i], 0);
  say(log_, "a l'ecoute sur " + where);
  return true;
}

void gateway::serve() {
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    // Slot 0 is the end descriptor, slot 1 the listener, and connection i sits at slot 2 + i; the
    // tests below rely on this layout.
    fds.push_back({watch_->end_descriptor(), POLLIN, 0});
    fds.push_back({listen_fd_, POLLIN, 0});
    for (const connection& c : connections_) fds.push_back({c.fd, POLLIN, 0});
    // A timeout of -1 waits for events alone when no deadline is pending.
    const int ready = poll(fds.data(), fds.size(), poll_timeout_ms(clock::now()));
    if (ready < 0 && errno != EINTR) {
      say(log_, std::string("poll: ") + std::strerror(errno));
      break;
    }
    if (ready > 0) {
      if (fds[0].revents) break;
      // A connection accepted just below is appended after these, so the indices polled still
      // match, and it gets no revents this round.
      const std::size_t polled = fds.size() - 2;
      if (fds[1].revents & POLLIN) accept_client();
      // From the last one down, so that closing one keeps the others' places.
      for (std::size_t i = polled; i-- > 0;)
        if (fds[2 + i].revents && !read_from(connections_[i])) close_connection(i);
    }
    // Runs after every wake, timeouts and EINTR included, so deadlines pass even without traffic.
    check_deadlines(clock::now());
  }
  while (!connections_.empty()) close_connection(connections_.size() - 1);
  say(log_, "terminaison recue");
}

// The earliest of the watchdog deadline and each partial frame's cut-off. With 1000 ms, a last
// request 400 ms ago and no partial frame, it returns 600.
int gateway::poll_timeout_ms(clock::time_point now) const {
  clock::time_point next = clock::time_point::max();
  if (options_.watchdog_ms > 0 && watchdog_armed_ && !outputs_held_at_zero_)
    next = last_request_ + std::chrono::milliseconds(options_.watchdog_ms);
  for (const connection& c : connections_)
    if (c.reader.holds_part()) next = std::min(next, c.part_since + kFramePartLimit);
  if (next == clock::time_point::max()) return -1;
  if (next <= now) return 0;
  // Rounded up: waking before the deadline would only poll again.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
}

void gateway::accept_client() {
  const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;  // gone again before it was taken: nothing to serve
  // The listen backlog is kMaxClients too; an extra client is accepted only to be closed.
  if (connections_.size() >= static_cast<std::size_t>(kMaxClients)) {
    close(fd);
    say(log_, "connexion refusee: " + std::to_string(kMaxClients) + " clients au plus");
    return;
  }
  // A request and its reply are one small segment each: none may wait for a delayed ack.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A default part_since means no partial frame is pending.
  connections_.push_back({fd, frame_reader(), clock::time_point()});
}

bool gateway::read_from(connection& c) {
  // Bytes beyond this buffer stay in the socket, and poll reports the connection again.
  std::uint8_t bytes[MODBUS_TCP_MAX_ADU_LENGTH * 4];
  const ssize_t got = recv(c.fd, bytes, sizeof bytes, 0);
  // 0 is the peer's orderly close; transient errors keep the connection and any other error closes
  // it.
  if (got == 0) return false;
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  const bool had_part = c.reader.holds_part();
  c.reader.append(bytes, static_cast<std::size_t>(got));
  std::vector<std::uint8_t> frame;
  for (;;) {
    const frame_reader::status s = c.reader.next(frame);
    if (s == frame_reader::status::malformed) return false;
    if (s == frame_reader::status::need_more) break;
    if (!handle_frame(c, frame)) return false;
  }
  // A part that was already pending keeps its first time, so trickled bytes cannot stretch
  // kFramePartLimit; the clock starts when a part appears.
  if (!c.reader.holds_part())
    c.part_since = clock::time_point();
  else if (!had_part || c.part_since == clock::time_point())
    c.part_since = clock::now();
  return true;
}

bool gateway::handle_frame(connection& c, const std::vector<std::uint8_t>& frame) {
  const std::uint8_t unit = frame[kHeaderLength - 1];
  // A frame for another unit gets no reply, but its connection stays open.
  if (options_.unit >= 0 && unit != options_.unit) return true;
  const std::uint8_t* pdu = frame.data() + kHeaderLength;
  const verdict v = check_request(map_, pdu, frame.size() - kHeaderLength);
  if (v == verdict::malformed) return false;
  const bool writes = v == verdict::answer && writes_outputs(pdu[0]);
  // Every checked request feeds the watchdog, exceptions included.
  note_request(writes);
  // One modbus_ serves every client, so its socket is set before each reply.
  modbus_set_socket(modbus_, c.fd);
  if (v != verdict::answer) {
    // libmodbus adds 0x80 to the function: a code that has it already (an exception's
    // own) would come back as another function's reply.
    std::vector<std::uint8_t> request = frame;
    // For example, a request sent with 0x90 goes out as 0x10 and its exception returns as 0x90.
    request[kHeaderLength] &= 0x7F;
    return modbus_reply_exception(modbus_, request.data(), exception_code(v)) >= 0;
  }
  // Each answered request sees the inputs of the latest cycle.
  copy_inputs_into_map();
  // Into the block before the reply leaves: a client that has its answer finds its
  // value there.
  if (writes) apply_write(pdu);
  return modbus_reply(modbus_, frame.data(), static_cast<int>(frame.size()), mapping_) >= 0;
}

void gateway::copy_inputs_into_map() {
  const cycle_inputs latest = watch_->latest();
  for (std::size_t i = 0; i < latest.values.size(); ++i) {
    // Each input reads the same as a discrete input and as an input register, 0 or 1.
    mapping_->tab_input_bits[i] = latest.values[i] ? 1 : 0;
    mapping_->tab_input_registers[i] = latest.values[i] ? 1 : 0;
  }
  // Low word first: a clock of 0x00012345 gives 0x2345, then 0x0001.
  const auto clock = static_cast<std::uint32_t>(latest.clock);
  mapping_->tab_input_registers[address_map::kClockRegister] = static_cast<std::uint16_t>(clock & 0xFFFFu);
  mapping_->tab_input_registers[address_map::kClockRegister + 1] = static_cast<std::uint16_t>(clock >> 16);
}

// `pdu` passed check_request: its addresses and values fit the map.
void gateway::apply_write(const std::uint8_t* pdu) {
  const std::uint8_t function = pdu[0];
  // The address is at bytes 1-2 and the value or count at 3-4; multiple writes carry a byte count
  // at 5 and their values from 6.
  const unsigned first = word_at(pdu + 1);
  if (function == write_single_coil || function == write_single_register)
    return set_output(first, word_at(pdu + 3) ? 1 : 0);
  const unsigned count = word_at(pdu + 3);
  const std::uint8_t* values = pdu + 6;
  for (unsigned i = 0; i < count; ++i) {
    // Coils are packed low bit first: coil 10 of the request is bit 2 of byte 1.
    const bool on = function == write_multiple_coils ? (values[i / 8] >> (i % 8)) & 1 : word_at(values + 2 * i) != 0;
    set_output(first + i, on ? 1 : 0);
  }
}

// A coil and the holding register of the same number are one output.
void gateway::set_output(unsigned index, int value) {
  // Both tables carry the value, so a coil read and a register read agree.
  mapping_->tab_bits[index] = static_cast<std::uint8_t>(value);
  mapping_->tab_registers[index] = static_cast<std::uint16_t>(value);
  if (outputs_[index] == value) return;
  outputs_[index] = value;
  controller_->setreset_output(output_names_[index], value);
}

void gateway::note_request(bool writes) {
  last_request_ = clock::now();
  watchdog_armed_ = true;
  if (writes && outputs_held_at_zero_) {
    outputs_held_at_zero_ = false;
    say(log_, "ecriture recue: commande reprise");
  }
}

void gateway::check_deadlines(clock::time_point now) {
  for (std::size_t i = connections_.size(); i-- > 0;) {
    const connection& c = connections_[i];
    // A partial frame older than kFramePartLimit closes its connection; the scan runs from the
    // back so indices hold.
    if (c.reader.holds_part() && now - c.part_since >= kFramePartLimit) close_connection(i);
  }
  // The watchdog trips once; it stays tripped until note_request sees an answered write.
  if (options_.watchdog_ms <= 0 || !watchdog_armed_ || outputs_held_at_zero_) return;
  if (now - last_request_ < std::chrono::milliseconds(options_.watchdog_ms)) return;
  outputs_held_at_zero_ = true;
  for (std::size_t i = 0; i < outputs_.size(); ++i) set_output(static_cast<unsigned>(i), 0);
  say(log_, "aucune requete depuis " + std::to_string(options_.watchdog_ms) + " ms: sorties a 0");
}

void gateway::close_connection(std::size_t index) {
  close(connections_[index].fd);
  // erase shifts later connections down, which is why callers close from the end.
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace passerelle
