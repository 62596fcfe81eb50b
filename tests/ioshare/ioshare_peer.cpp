// The other process of the shared-block tests: a controller, or a server, driven by
// its command line. What it observes goes to standard output, one line per fact.
#include "IOshare.h"
#include "block_lock.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <list>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

int wait_for_cycle(IOsharemem_client& client) {
  int r;
  while ((r = client.receive()) == 0) {
  }
  return r;
}

// Follows one published cycle and the termination, reporting what each receive() gave.
int run_controller(int ident) {
  IOsharemem_client client(ident);
  std::cout << "first=" << client.receive() << " a_before=" << client.input_is_set("a") << std::endl;
  client.setreset_output("ready", 1);
  std::cout << "second=" << wait_for_cycle(client) << " a=" << client.input_is_set("a")
            << " b=" << client.input_is_set("b") << " dup=" << client.input_is_set("dup")
            << " unknown=" << client.input_is_set("zz") << std::endl;
  client.setreset_output("echo", client.input_is_set("b") + 100);
  std::cout << "third=" << wait_for_cycle(client) << std::endl;
  std::cout << "again=" << client.receive() << std::endl;
  return 0;
}

int attach_only(int ident) {
  IOsharemem_client client(ident);
  std::cout << "attached" << std::endl;
  return 0;
}

// Publishes a block with `inputs` inputs named after `name_length`-byte names.
int publish(int inputs, int name_length) {
  std::list<std::string> in;
  for (int i = 0; i < inputs; ++i) in.push_back(std::string(name_length, 'a' + i % 26));
  std::list<std::string> out{"X"};
  IOsharemem_server server(in, out);
  std::cout << "ident=" << server.memory_ident() << std::endl;
  server.mark_for_removal();
  return 0;
}

// Takes the lock as any controller does, says so, and stops inside its critical
// section until the test kills it.
int hold_lock(int ident) {
  IOsharemem_client client(ident);
  auto* block = static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, 0));
  ioshare::take_lock(*block);
  std::cout << "held pid=" << getpid() << std::endl;
  raise(SIGSTOP);
  return 0;
}

// A controller that keeps the lock until the simulator has ended: it then lets the lock
// go and reports what the client makes of the block.
int hold_lock_until_end(int ident) {
  IOsharemem_client client(ident);
  auto* block = static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, 0));
  ioshare::take_lock(*block);
  std::cout << "held pid=" << getpid() << std::endl;
  while (__atomic_load_n(&block->input_clock, __ATOMIC_ACQUIRE) >= 0) usleep(10000);
  ioshare::release_lock(*block);
  std::cout << "end=" << client.wait_next_cycle(1000) << std::endl;
  return 0;
}

// A controller that keeps the lock until SIGUSR1, then lets the line run until its end.
int hold_lock_until_signal(int ident) {
  IOsharemem_client client(ident);
  auto* block = static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, 0));
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, nullptr);
  ioshare::take_lock(*block);
  std::cout << "held pid=" << getpid() << std::endl;
  int signal_number = 0;
  sigwait(&usr1, &signal_number);
  ioshare::release_lock(*block);
  while (client.wait_next_cycle(10000) == 1) {
  }
  std::cout << "end seen" << std::endl;
  return 0;
}

// Takes the lock as any controller does and tells how long that took.
int take_lock_timed(int ident) {
  IOsharemem_client client(ident);
  auto* block = static_cast<ioshare::SharedBlock*>(shmat(ident, nullptr, 0));
  auto start = std::chrono::steady_clock::now();
  ioshare::take_lock(*block);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ioshare::release_lock(*block);
  std::cout << "taken after_ms=" << waited.count() << std::endl;
  return 0;
}

// Follows the cycles until they stop for 3 s, then waits again for one that never
// comes: what the two waits gave tells a paused simulator from a dead one.
int watch_pause(int ident) {
  IOsharemem_client client(ident);
  std::cout << "first=" << client.wait_next_cycle(5000) << std::endl;
  int result;
  while ((result = client.wait_next_cycle(3000)) == 1) {
  }
  std::cout << "paused=" << result << std::endl;
  std::cout << "after=" << client.wait_next_cycle(10000) << std::endl;
  return 0;
}

// A simulator: inputs "n" (the cycle number) and "a", one cycle every `period_us`,
// until it is killed; or, with `stop_in_lock`, ten cycles and then a stop inside the
// lock.
int serve(int period_us, bool stop_in_lock) {
  std::list<std::string> in{"n", "a"};
  std::list<std::string> out{"X"};
  IOsharemem_server server(in, out);
  // Killed by the tests, it must leave no segment behind, as chaine does not.
  server.mark_for_removal();
  std::cout << "ident=" << server.memory_ident() << std::endl;
  for (int n = 1; !stop_in_lock || n <= 10; ++n) {
    server.setreset_input(0, n);
    server.inputs_go();
    usleep(period_us);
  }
  auto* block = static_cast<ioshare::SharedBlock*>(shmat(server.memory_ident(), nullptr, 0));
  ioshare::take_lock(*block);
  std::cout << "held" << std::endl;
  raise(SIGSTOP);
  return 0;
}

// Waits for `count` cycles with wait_next_cycle and reports the cycles it missed,
// judged by input "n", which the simulator sets to the cycle number.
int wait_cycles(int ident, int count) {
  IOsharemem_client client(ident);
  int missed = 0;
  int previous = -1;
  for (int i = 0; i < count; ++i) {
    if (client.wait_next_cycle(5000) != 1) {
      std::cout << "no cycle after " << i << std::endl;
      return 1;
    }
    int n = client.input_is_set("n");
    if (previous >= 0 && n != previous + 1) missed += n - previous - 1;
    previous = n;
  }
  std::cout << "missed=" << missed << std::endl;
  return 0;
}

// One wait for a cycle that does not come; reports what it returned and the processor
// time it took.
int idle_wait(int ident, int timeout_ms) {
  IOsharemem_client client(ident);
  client.receive();
  int result = client.wait_next_cycle(timeout_ms);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  long cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
  std::cout << "result=" << result << " cpu_ms=" << cpu_ms << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "controller" && argc == 3) return run_controller(std::atoi(argv[2]));
  if (mode == "attach" && argc == 3) return attach_only(std::atoi(argv[2]));
  if (mode == "publish" && argc == 4) return publish(std::atoi(argv[2]), std::atoi(argv[3]));
  if (mode == "hold-lock" && argc == 3) return hold_lock(std::atoi(argv[2]));
  // As a controller started by chaine: the identifier follows -automemlink.
  if (mode == "hold-lock" && argc == 4) return hold_lock(std::atoi(argv[3]));
  if (mode == "hold-lock-until-end" && argc == 4) return hold_lock_until_end(std::atoi(argv[3]));
  if (mode == "hold-lock-until-signal" && argc == 4) return hold_lock_until_signal(std::atoi(argv[3]));
  if (mode == "take-lock" && argc == 3) return take_lock_timed(std::atoi(argv[2]));
  if (mode == "watch-pause" && argc == 3) return watch_pause(std::atoi(argv[2]));
  if (mode == "serve" && argc == 3) return serve(std::atoi(argv[2]), false);
  if (mode == "serve-then-hold" && argc == 2) return serve(1000, true);
  if (mode == "wait-cycles" && argc == 4) return wait_cycles(std::atoi(argv[2]), std::atoi(argv[3]));
  if (mode == "idle-wait" && argc == 4) return idle_wait(std::atoi(argv[2]), std::atoi(argv[3]));
  std::cerr << "usage: ioshare_peer controller|attach|hold-lock|take-lock|watch-pause <ident> | publish <inputs> <name length>\n"
               "       ioshare_peer hold-lock-until-end|hold-lock-until-signal -automemlink <ident>\n"
               "       ioshare_peer serve <period us> | serve-then-hold | wait-cycles <ident> <count> | idle-wait <ident> <ms>\n";
  return 2;
}
