// Waiting for something another process or the display does, without sleeping blindly.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Polls `condition` until it holds; false when it still does not after `seconds`.
template <class Condition>
bool eventually(Condition condition, double seconds,
                std::chrono::milliseconds poll = std::chrono::milliseconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace testsupport
