// A controller that only records how it was started: its process number and its
// parent's, the signals
// it ignores and blocks (as /proc/self/status gives them) and its arguments, into the
// file that ARGV_RECORD names. The record is written whole under another name, then
// renamed, so that a reader never sees half of it. With ARGV_RECORD_STAY set it then
// stays until a signal ends it, for a minute at most, so that a failing test leaves
// nothing behind.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The hexadecimal mask of the status line that begins with `field`.
std::string status_field(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return line.substr(line.find_first_not_of(" \t", field.size() + 1));
  return "?";
}

}  // namespace

// Record: "<pid>\n<parent pid>\n<SigIgn>\n<SigBlk>\n", then each argument followed by
// a NUL byte.
int main(int argc, char* argv[]) {
  const char* record = std::getenv("ARGV_RECORD");
  if (record == nullptr) return 2;
  const std::string partial = std::string(record) + ".part";
  {
    std::ofstream out(partial, std::ios::binary);
    out << getpid() << '\n' << getppid() << '\n' << status_field("SigIgn") << '\n' << status_field("SigBlk") << '\n';
    for (int i = 0; i < argc; ++i) out << argv[i] << '\0';
    if (!out) return 2;
  }
  if (std::rename(partial.c_str(), record) != 0) return 2;
  if (std::getenv("ARGV_RECORD_STAY") != nullptr) {
    alarm(60);
    for (;;) pause();
  }
  return 0;
}
