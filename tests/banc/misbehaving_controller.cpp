// A controller that fails the line in one chosen way, for the runs that must still end
// with a report:
//   misbehaving_controller <mode> -automemlink <ident>
//   sleeps      never attaches
//   quits       never attaches: says why and exits with status 1
//   mute        attaches, asks for lockstep, then answers no cycle
//   aborts      answers 100 cycles, then aborts
//   dies_slowly answers 100 cycles, takes 0.3 s, then aborts
//   exits       answers 100 cycles, then exits with status 3
//   leaves_slowly answers 100 cycles, detaches, takes 0.3 s, then exits with status 3
//   real_time   attaches without asking for lockstep and reads the cycles as they come
#include "IOshare.h"
#include "ioshare_c.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

const int cycles_before_leaving = 100;

void sleep_for_long() { std::this_thread::sleep_for(std::chrono::minutes(5)); }

void answer_cycles(IOsharemem_client& link, int how_many) {
  for (int answered = 0; how_many < 0 || answered < how_many;) {
    const int cycle = link.wait_next_cycle(1000);
    if (cycle < 0) return;
    if (cycle == 0) continue;
    link.outputs_refresh();
    ++answered;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "sleeps") {
    sleep_for_long();
    return 0;
  }
  if (mode == "quits") {
    std::fprintf(stderr, "misbehaving_controller: nothing to do\n");
    return 1;
  }
  int ident = 0;
  if (ioshare_ident_from_argv(argc, argv, &ident) != IOSHARE_OK) {
    std::fprintf(stderr, "misbehaving_controller: %s\n", ioshare_last_error());
    return 1;
  }
  std::string error;
  std::unique_ptr<IOsharemem_client> link = IOsharemem_client::attach(ident, error);
  if (!link) {
    std::fprintf(stderr, "misbehaving_controller: %s\n", error.c_str());
    return 1;
  }
  if (mode == "real_time") {
    answer_cycles(*link, -1);
    link->detach();
    return 0;
  }
  link->request_lockstep(true);
  if (mode == "mute") {
    sleep_for_long();
    return 0;
  }
  answer_cycles(*link, cycles_before_leaving);
  if (mode == "dies_slowly") std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (mode == "aborts" || mode == "dies_slowly") std::abort();
  if (mode == "exits") return 3;
  if (mode == "leaves_slowly") {
    link->detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return 3;
  }
  std::fprintf(stderr, "misbehaving_controller: unknown mode \"%s\"\n", mode.c_str());
  return 1;
}
