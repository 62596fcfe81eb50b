// Lines through a fifo between the test and its gated controller: a gate's cycle one
// way, the go for that cycle the other way.
#pragma once

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace fifo_lines {

// Opened for reading and writing: neither side's open waits for the other.
inline int open_both_ways(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }

inline bool write_line(int fd, const std::string& text) {
  const std::string line = text + '\n';
  return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// The next line, without its end; false when none is whole by `deadline`.
inline bool read_line(int fd, std::chrono::steady_clock::time_point deadline, std::string& line) {
  line.clear();
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd waiting{fd, POLLIN, 0};
    if (left <= 0 || poll(&waiting, 1, static_cast<int>(left)) != 1) return false;
    char c = 0;
    if (read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    line += c;
  }
}

}  // namespace fifo_lines
