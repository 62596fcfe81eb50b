// The system's shared-memory segments, as `ipcs -m` lists them.
#pragma once

namespace testsupport {

bool segment_listed(int ident);

// Waits until the segment is no longer listed; false when it still is after `seconds`.
bool segment_gone_within(int ident, double seconds);

}  // namespace testsupport
