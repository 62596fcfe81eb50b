#include "sharing_end.h"

#include "IOshare.h"

#include <cstdlib>

namespace {

// The block still to be ended; exit() reaches it only through this pointer.
IOsharemem_server* unended_block = nullptr;

void end_sharing_at_exit() { end_sharing(); }

}  // namespace

void end_sharing_on_exit(IOsharemem_server& block) {
  static const bool registered = std::atexit(end_sharing_at_exit) == 0;
  (void)registered;
  unended_block = &block;
}

void end_sharing() {
  if (unended_block == nullptr) return;
  unended_block->sharing_terminate();
  unended_block->mark_for_removal();
  unended_block = nullptr;
}
