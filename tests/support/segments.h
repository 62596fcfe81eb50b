// The system's shared-memory segments, as `ipcs -m` lists them.
#pragma once

#include <string>

namespace testsupport {

// A segment attached read-only for as long as the view lives.
class SegmentView {
 public:
  SegmentView() = default;
  ~SegmentView();
  SegmentView(const SegmentView&) = delete;
  SegmentView& operator=(const SegmentView&) = delete;

  // Attaches the segment whose identifier a line wrote after "ident_mem=" on its
  // stderr, `err`; false when there is none or it cannot be attached.
  bool attach_logged(const std::string& err);
  template <class T> const T* as() const { return static_cast<const T*>(at_); }

 private:
  const void* at_ = nullptr;
};

bool segment_listed(int ident);

// Waits until the segment is no longer listed; false when it still is after `seconds`.
bool segment_gone_within(int ident, double seconds);

}  // namespace testsupport
