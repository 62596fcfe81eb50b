/*
 * Builds unshare command lines that run a program in a fresh IPC namespace, and probes with
 * /bin/true whether this system allows it.
 */
#include "ipc_namespace.h"

#include "process.h"

#include <unistd.h>

namespace testsupport {

std::vector<std::string> in_new_ipc_namespace(const std::vector<std::string>& argv) {
  std::vector<std::string> command{"/usr/bin/unshare"};
  // Only root may create an IPC namespace directly; others need a user namespace where they map to
  // root.
  if (geteuid() != 0) command.push_back("--map-root-user");
  command.push_back("--ipc");
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

std::string ipc_namespace_unavailable() {
  ProcessResult r = run_process(in_new_ipc_namespace({"/bin/true"}), 10);
  if (r.status == 0) return "";
  return "this system refuses a new IPC namespace to this user: " + r.err;
}

}  // namespace testsupport
