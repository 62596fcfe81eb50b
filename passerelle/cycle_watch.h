// The line's cycles, waited for on a thread of their own: a wait for the next cycle
// cannot sit in the gateway's select loop, and polling the block would miss the point of
// waiting. The thread touches no Modbus state: it keeps the latest cycle's inputs and
// makes a descriptor readable once the line has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IOsharemem_client;

namespace passerelle {

struct cycle_inputs {
  std::vector<int> values;  // block order
  std::int32_t clock = 0;   // the input clock they were published with; 0: none yet
};

class cycle_watch {
 public:
  // Watches with an attachment of its own that writes nothing; null and `error` set
  // when it cannot attach.
  static std::unique_ptr<cycle_watch> start(int ident, std::string& error);
  ~cycle_watch();
  cycle_watch(const cycle_watch&) = delete;
  cycle_watch& operator=(const cycle_watch&) = delete;

  // Readable once the line has ended (or died).
  int end_descriptor() const { return end_fd_; }
  cycle_inputs latest() const;

 private:
  cycle_watch(std::unique_ptr<IOsharemem_client> client, int end_fd);
  void watch();
  void copy_cycle();

  std::unique_ptr<IOsharemem_client> client_;
  int end_fd_;
  mutable std::mutex mutex_;
  cycle_inputs latest_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace passerelle
