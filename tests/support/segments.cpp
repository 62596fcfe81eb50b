/*
 * Looks at System V segments: SegmentView attaches read-only the one whose identifier a program
 * logged and detaches on destruction; segment_listed searches the ipcs -m listing, and
 * segment_gone_within polls it every 50 ms.
 */
#include "segments.h"

#include "eventually.h"
#include "printed_text.h"
#include "process.h"

#include <chrono>
#include <regex>
#include <string>
#include <sys/shm.h>

namespace testsupport {

SegmentView::~SegmentView() {
  if (at_ != nullptr) shmdt(at_);
}

bool SegmentView::attach_logged(const std::string& err) {
  const int ident = number_after(err, "ident_mem=");
  // Identifier 0 is refused as well as a missing one, and a view attaches at most once.
  if (ident <= 0 || at_ != nullptr) return false;
  void* at = shmat(ident, nullptr, SHM_RDONLY);
  if (at == reinterpret_cast<void*>(-1)) return false;
  at_ = at;
  return true;
}

bool segment_listed(int ident) {
  ProcessResult r = run_process({"/usr/bin/ipcs", "-m"}, 10);
  // Whitespace on both sides keeps identifier 12 from matching 123.
  return std::regex_search(r.out, std::regex("\\s" + std::to_string(ident) + "\\s"));
}

bool segment_gone_within(int ident, double seconds) {
  return eventually([&] { return !segment_listed(ident); }, seconds, std::chrono::milliseconds(50));
}

}  // namespace testsupport
