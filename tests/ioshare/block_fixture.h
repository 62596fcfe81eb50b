// A block published by an in-process server, removed from the system after the test.
#pragma once

#include "IOshare.h"

#include <list>
#include <string>
#include <sys/shm.h>

struct PublishedBlock {
  std::list<std::string> inputs;
  std::list<std::string> outputs;
  IOsharemem_server server;

  PublishedBlock(std::list<std::string> in, std::list<std::string> out)
      : inputs(std::move(in)), outputs(std::move(out)), server(inputs, outputs) {}
  ~PublishedBlock() { server.mark_for_removal(); }

  int ident() { return server.memory_ident(); }
  // The raw block, attached once more for the test's own reading and writing.
  ioshare::SharedBlock& raw() {
    if (!raw_) raw_ = static_cast<ioshare::SharedBlock*>(shmat(ident(), nullptr, 0));
    return *raw_;
  }

 private:
  ioshare::SharedBlock* raw_ = nullptr;
};
