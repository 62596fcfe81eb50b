// The C interface: a thin shell over IOsharemem_client that turns every failure into
// a return code and a message, and never lets an exception cross into C.
//
// Controllers call it from several threads (Python's ctypes lets go of the interpreter
// lock during each call), so each client takes its calls one at a time, and a detach
// from one thread ends the others' calls instead of pulling the block from under them.
#include "ioshare_c.h"

#include "IOshare.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long a detach may wait for a wait in progress to notice it.
constexpr int kDetachSliceMs = 20;
const char* const kDetached = "client detache du bloc";

// A client as the C interface keeps it. Held by shared pointers: a call in progress
// keeps it alive after a detach from another thread has taken it out of the registry.
struct ClientSlot {
  std::mutex calls;                          // one call at a time on the link
  std::atomic<bool> detaching{false};        // a wait in progress looks at it between slices
  std::unique_ptr<IOsharemem_client> link;   // null once detached
};

// The attached clients by handle. A handle is a number given once only, so the handle
// of a detached client is refused, never taken for a later client nor read from freed
// memory.
class Registry {
 public:
  ioshare_client* add(std::shared_ptr<ClientSlot> slot) {
    std::lock_guard<std::mutex> guard(mutex_);
    const std::uintptr_t handle = next_handle_++;
    slots_.emplace(handle, std::move(slot));
    return reinterpret_cast<ioshare_client*>(handle);
  }

  std::shared_ptr<ClientSlot> find(ioshare_client* handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = slots_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == slots_.end() ? nullptr : found->second;
  }

  std::shared_ptr<ClientSlot> remove(ioshare_client* handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = slots_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == slots_.end()) return nullptr;
    std::shared_ptr<ClientSlot> slot = std::move(found->second);
    slots_.erase(found);
    return slot;
  }

 private:
  std::mutex mutex_;
  std::map<std::uintptr_t, std::shared_ptr<ClientSlot>> slots_;
  std::uintptr_t next_handle_ = 1;
};

Registry& registry() {
  static Registry clients;
  return clients;
}

// One call on a client, from its start to its end: the client's other calls and its
// detach wait meanwhile.
class Call {
 public:
  explicit Call(ioshare_client* handle) : slot_(registry().find(handle)) {
    if (!slot_) return;
    lock_ = std::unique_lock<std::mutex>(slot_->calls);
    // A call that was waiting for its turn when the detach came does not start.
    if (!slot_->detaching) link_ = slot_->link.get();
  }

  // The attached client, null when the handle names none (never given, or detached).
  IOsharemem_client* link() const { return link_; }
  bool detach_requested() const { return slot_->detaching; }

 private:
  std::shared_ptr<ClientSlot> slot_;
  std::unique_lock<std::mutex> lock_;
  IOsharemem_client* link_ = nullptr;
};

thread_local std::string last_error;

int failure(int code, std::string message) {
  last_error = std::move(message);
  return code;
}

int refused_client(ioshare_client* handle) {
  return handle == nullptr ? failure(IOSHARE_BAD_ARGUMENT, "client nul") : failure(IOSHARE_DETACHED, kDetached);
}

int index_of(const std::vector<std::string>& names, const char* name) {
  // The last one of a name wins, as in the C++ client.
  for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
    if (names[i] == name) return i;
  return -1;
}

}  // namespace

extern "C" {

const char* ioshare_last_error(void) { return last_error.c_str(); }

int ioshare_ident_from_argv(int argc, const char* const argv[], int* ident) {
  if (argv == nullptr || ident == nullptr) return failure(IOSHARE_BAD_ARGUMENT, "argv ou ident nul");
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr || std::strcmp(argv[i], "-automemlink") != 0) continue;
    if (i + 1 >= argc || argv[i + 1] == nullptr)
      return failure(IOSHARE_BAD_IDENT, "-automemlink sans identifiant de bloc");
    if (!ioshare::parse_ident(argv[i + 1], *ident))
      return failure(IOSHARE_BAD_IDENT, std::string("identifiant de bloc invalide apres -automemlink: ") + argv[i + 1]);
    return IOSHARE_OK;
  }
  return failure(IOSHARE_BAD_IDENT, "option -automemlink absente: le controleur se lance par chaine <controleur>");
}

ioshare_client* ioshare_attach(int ident) {
  try {
    auto slot = std::make_shared<ClientSlot>();
    std::string error;
    slot->link = IOsharemem_client::attach(ident, error);
    if (!slot->link) {
      failure(0, error);
      return nullptr;
    }
    if (slot->link->sharing_ended()) {
      failure(0, "shmat() client refuse pour ident mem=" + std::to_string(ident) + ": le simulateur a deja termine");
      return nullptr;
    }
    return registry().add(std::move(slot));
  } catch (const std::bad_alloc&) {
    failure(0, "memoire insuffisante");
    return nullptr;
  }
}

void ioshare_detach(ioshare_client* handle) {
  std::shared_ptr<ClientSlot> slot = registry().remove(handle);
  if (!slot) return;
  slot->detaching = true;
  std::lock_guard<std::mutex> after_the_call_in_progress(slot->calls);
  slot->link.reset();
}

int ioshare_receive(ioshare_client* handle) {
  Call call(handle);
  if (!call.link()) return refused_client(handle);
  return call.link()->receive();
}

int ioshare_wait_next_cycle(ioshare_client* handle, int timeout_ms) {
  Call call(handle);
  if (!call.link()) return refused_client(handle);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    const long long left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int copied = call.link()->wait_next_cycle(static_cast<int>(std::clamp<long long>(left, 0, kDetachSliceMs)));
    if (copied != 0) return copied;
    if (call.detach_requested()) return failure(IOSHARE_DETACHED, kDetached);
    if (Clock::now() >= deadline) return 0;
  }
}

int ioshare_input_is_set(ioshare_client* handle, const char* name, int* value) {
  if (handle == nullptr || name == nullptr || value == nullptr)
    return failure(IOSHARE_BAD_ARGUMENT, "client, nom ou valeur nul");
  *value = 0;
  Call call(handle);
  if (!call.link()) return refused_client(handle);
  if (index_of(call.link()->published_inputs(), name) < 0)
    return failure(IOSHARE_UNKNOWN_NAME, std::string("entree inconnue: ") + name);
  *value = call.link()->input_is_set(name);
  return IOSHARE_OK;
}

int ioshare_setreset_output(ioshare_client* handle, const char* name, int value) {
  if (handle == nullptr || name == nullptr) return failure(IOSHARE_BAD_ARGUMENT, "client ou nom nul");
  Call call(handle);
  if (!call.link()) return refused_client(handle);
  if (index_of(call.link()->published_outputs(), name) < 0)
    return failure(IOSHARE_UNKNOWN_NAME, std::string("sortie inconnue: ") + name);
  call.link()->setreset_output(name, value);
  return IOSHARE_OK;
}

int ioshare_outputs_refresh(ioshare_client* handle) {
  Call call(handle);
  if (!call.link()) return refused_client(handle);
  call.link()->outputs_refresh();
  return IOSHARE_OK;
}

int ioshare_request_lockstep(ioshare_client* handle, int on) {
  Call call(handle);
  if (!call.link()) return refused_client(handle);
  call.link()->request_lockstep(on != 0);
  return IOSHARE_OK;
}

int ioshare_input_index(ioshare_client* handle, const char* name) {
  if (name == nullptr) return -1;
  Call call(handle);
  return call.link() ? index_of(call.link()->published_inputs(), name) : -1;
}

int ioshare_output_index(ioshare_client* handle, const char* name) {
  if (name == nullptr) return -1;
  Call call(handle);
  return call.link() ? index_of(call.link()->published_outputs(), name) : -1;
}

}  // extern "C"
