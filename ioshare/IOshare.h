// Both sides of the shared I/O link between the simulator and its controller.
// The simulator (server) creates and publishes the block and addresses signals by
// index; a controller (client) attaches by identifier and addresses them by name.
#pragma once

#include "shared_block.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace ioshare {

struct LockWait;

// A block identifier as chaine writes it after -automemlink: decimal digits only, from
// 1 to the largest int. False, `ident` untouched, for anything else.
bool parse_ident(const char* text, int& ident);

// A controller's attach starts its clocks afresh; an observer (a recorder) writes
// neither a value nor a clock, so that the line sees the block as it would without it.
enum class attach_role { controller, observer };

}  // namespace ioshare

class IOsharemem_server {
 public:
  // Creates, fills and publishes the block. The position of a name in its list is
  // the index of its signal. Ends the process with status 1 when it cannot.
  IOsharemem_server(std::list<std::string>& input_names, std::list<std::string>& output_names);

  int memory_ident();
  // Kept by the server until inputs_go: a controller never sees part of a cycle.
  void setreset_input(int index, int value);
  // Publishes the inputs set since the last cycle and the next cycle number together,
  // and wakes the controllers waiting for it. When the controller asked for lockstep,
  // waits (at most 1 s) for its answer to this cycle before the outputs are read.
  // Reports, once, a controller that has detached, also while waiting for it. Publishes
  // nothing when the wait for the lock was given up (give_up_lock_wait_when).
  void inputs_go();
  int output_value(int index);
  // An input as last set: after inputs_go, as published.
  int input_value(int index) const;
  int get_outputs_clock();
  void sharing_terminate();
  // Marks the segment for removal: the system frees it once the last process detaches.
  void mark_for_removal();
  // While the server waits for the lock held by another process, `check` is asked
  // about every 100 ms; true ends the wait, and the write it was for is not made.
  void give_up_lock_wait_when(std::function<bool()> check);
  // How long a controller in lockstep may leave a cycle unanswered before the line goes
  // on without it (1 s unless set).
  void set_answer_limit(std::chrono::milliseconds limit);
  // A controller is attached now (a departure is reported as inputs_go does).
  bool controller_attached_now();
  // The block holds a lockstep request.
  bool lockstep_asked() const;
  // The last cycle published went unanswered past the answer limit.
  bool answer_missed() const { return unpaced; }
  // For a signal handler that ends the process: frees the lock when the signal came
  // while this server held it, or was taking it, so no controller waits for ever.
  void release_lock_at_signal();

 private:
  int ident;                    // segment identifier, -1 if creation failed
  ioshare::SharedBlock* block;  // the attached block
  // The counts as published: any attached process can rewrite those in the block, so
  // indices are checked against these.
  int published_inputs;
  int published_outputs;
  // The inputs of the cycle being built, copied into the block when it is published.
  std::int32_t inputs[ioshare::kMaxSignals];
  // The last cycle published: the server's own count, whatever a peer stores in the block.
  std::int32_t cycle;
  // Set from just before taking the lock until after releasing it.
  volatile sig_atomic_t in_lock;
  // A controller has been attached since the last time it was seen leaving.
  bool controller_attached;
  // The last controller reported as gone, so that it is reported once.
  pid_t departed_controller;
  // The controller asked for lockstep but let a cycle go unanswered for 1 s: cycles run
  // unpaced until the output clock moves past `unanswered_clock`.
  bool unpaced;
  std::int32_t unanswered_clock;
  // The line's own reason to stop waiting for the lock; none: it waits for good.
  std::function<bool()> lock_wait_check;
  std::chrono::milliseconds answer_limit;

  ioshare::LockWait line_lock_wait() const;

  bool publish_cycle();
  void watch_controller();
  void await_answer(std::int32_t clock_before_publish);
  bool answered(std::int32_t clock_before_publish);
};

class IOsharemem_client {
 public:
  // Attaches to the block `ident_mem`. Ends the process with status 1 when it cannot.
  explicit IOsharemem_client(int ident_mem);
  // Attaches without ending the process or writing anything: null, and `error` set to a
  // one-line reason, when it cannot. For libraries and other languages.
  static std::unique_ptr<IOsharemem_client> attach(int ident_mem, std::string& error,
                                                   ioshare::attach_role role = ioshare::attach_role::controller);
  // Detaches: the simulator sees a controller that drops its client leave.
  ~IOsharemem_client();
  IOsharemem_client(const IOsharemem_client&) = delete;
  IOsharemem_client& operator=(const IOsharemem_client&) = delete;
  // Ends the attachment; the client may no longer be used, only destroyed. Once only.
  void detach();

  // 1: a new input cycle was copied; 0: nothing new (after a 10 ms sleep);
  // -1: the simulator has ended, or died without saying so.
  int receive();
  // Sleeps until the next input cycle, at most `timeout_ms`: 1 it was copied, 0 the time
  // ran out, -1 the simulator has ended or died.
  int wait_next_cycle(int timeout_ms);
  int input_is_set(const std::string& name);
  // The input cycle of the snapshot: the input clock as copied with it.
  int copied_cycle() const { return last_clock; }
  // The names as published, read once when attaching: the simulator writes them before
  // any controller starts and never again.
  const std::vector<std::string>& published_inputs() const { return input_names; }
  const std::vector<std::string>& published_outputs() const { return output_names; }
  // The simulator has marked the block ended; neither sleeps nor copies.
  bool sharing_ended() const;
  void setreset_output(const std::string& name, int value);
  // Advances the output clock: the answer to the cycle last received, which the block
  // records beside it, so that in lockstep a late answer never counts for a later cycle.
  void outputs_refresh();
  // In lockstep the simulator waits, after each cycle it publishes, for this
  // controller's outputs_refresh() before it reads the outputs.
  void request_lockstep(bool on);

 private:
  struct Unattached {};
  IOsharemem_client(Unattached, int ident_mem);
  // "" once attached, else why the segment cannot serve.
  std::string attach_block(ioshare::attach_role role);

  int input_count;              // copied from the block when attaching
  int output_count;             // copied from the block when attaching
  ioshare::SharedBlock* block;  // the attached block
  int segment_ident;            // to ask the system who created the block
  std::vector<std::string> input_names;   // as published, read when attaching
  std::vector<std::string> output_names;  // as published, read when attaching
  std::vector<int> snapshot;    // the inputs as of the last receive() that returned 1
  int last_clock;               // input_clock recorded with the snapshot
  // When the input clock was last seen moving: a simulator silent for 1 s is checked.
  std::chrono::steady_clock::time_point last_progress;
  bool simulator_died;          // its creator ended without marking the block

  void copy_snapshot();
  bool simulator_gone();
};
