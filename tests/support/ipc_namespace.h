// Programs run in an IPC namespace of their own: a fresh set of segments and limits,
// for the tests that need the system's first identifier or a limit of zero.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// `argv` prefixed so that it runs in a new IPC namespace. An ordinary user gets one
// through a user namespace of its own, where it is root.
std::vector<std::string> in_new_ipc_namespace(const std::vector<std::string>& argv);

// Empty when such a namespace can be made here, else why not (for the test's skip).
std::string ipc_namespace_unavailable();

}  // namespace testsupport
