/*
 * Runs a thread that waits for the line's cycles through an observer attachment and, after each
 * cycle, copies the published inputs and input clock under the mutex for latest() to return. When
 * the wait returns a negative value, the thread writes to an eventfd so end_descriptor() turns
 * readable, then stops. The destructor sets stopping_, which the thread sees within about
 * kStopCheckMs, joins the thread, then closes the descriptor.
 */
#include "cycle_watch.h"

#include "IOshare.h"

#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace passerelle {

namespace {
// How often the thread looks whether the gateway is closing while no cycle comes.
constexpr int kStopCheckMs = 100;
}  // namespace

std::unique_ptr<cycle_watch> cycle_watch::start(int ident, std::string& error) {
  std::unique_ptr<IOsharemem_client> client = IOsharemem_client::attach(ident, error, ioshare::attach_role::observer);
  if (!client) return nullptr;
  const int end_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (end_fd < 0) {
    error = std::string("eventfd: ") + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<cycle_watch>(new cycle_watch(std::move(client), end_fd));
}

cycle_watch::cycle_watch(std::unique_ptr<IOsharemem_client> client, int end_fd)
    : client_(std::move(client)), end_fd_(end_fd) {
  // One zero per published input, so latest() has the right size before the first cycle.
  latest_.values.assign(client_->published_inputs().size(), 0);
  thread_ = std::thread([this] { watch(); });
}

cycle_watch::~cycle_watch() {
  stopping_ = true;
  thread_.join();
  close(end_fd_);
}

cycle_inputs cycle_watch::latest() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return latest_;
}

void cycle_watch::watch() {
  while (!stopping_) {
    const int got = client_->wait_next_cycle(kStopCheckMs);
    if (got < 0) {
      const std::uint64_t one = 1;
      // The counter cannot overflow from one write: nothing to handle.
      (void)!write(end_fd_, &one, sizeof one);
      return;
    }
    if (got == 1) copy_cycle();
  }
}

void cycle_watch::copy_cycle() {
  const std::vector<std::string>& names = client_->published_inputs();
  cycle_inputs copy;
  copy.clock = client_->copied_cycle();
  copy.values.reserve(names.size());
  for (const std::string& name : names) copy.values.push_back(client_->input_is_set(name));
  // The copy is built outside the lock, so latest() waits only for the move.
  std::lock_guard<std::mutex> guard(mutex_);
  latest_ = std::move(copy);
}

}  // namespace passerelle
