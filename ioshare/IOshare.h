// Both sides of the shared I/O link between the simulator and its controller.
// The simulator (server) creates and publishes the block and addresses signals by
// index; a controller (client) attaches by identifier and addresses them by name.
#pragma once

#include "shared_block.h"

#include <csignal>
#include <list>
#include <string>
#include <vector>

class IOsharemem_server {
 public:
  // Creates, fills and publishes the block. The position of a name in its list is
  // the index of its signal. Ends the process with status 1 when it cannot.
  IOsharemem_server(std::list<std::string>& input_names, std::list<std::string>& output_names);

  int memory_ident();
  void setreset_input(int index, int value);
  void inputs_go();
  int output_value(int index);
  int get_outputs_clock();
  void sharing_terminate();
  // Marks the segment for removal: the system frees it once the last process detaches.
  void mark_for_removal();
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
  // Set from just before taking the lock until after releasing it.
  volatile sig_atomic_t in_lock;
};

class IOsharemem_client {
 public:
  // Attaches to the block `ident_mem`. Ends the process with status 1 when it cannot.
  explicit IOsharemem_client(int ident_mem);

  // 1: a new input cycle was copied; 0: nothing new (after a 10 ms sleep);
  // -1: the simulator has ended.
  int receive();
  int input_is_set(const std::string& name);
  void setreset_output(const std::string& name, int value);
  void outputs_refresh();

 private:
  int input_count;              // copied from the block when attaching
  int output_count;             // copied from the block when attaching
  ioshare::SharedBlock* block;  // the attached block
  std::vector<int> snapshot;    // the inputs as of the last receive() that returned 1
  int last_clock;               // input_clock recorded with the snapshot
};
