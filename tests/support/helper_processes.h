// What the tests find out about the processes they start: the sockets one
// listens on (as `ss` reports them), its children, whether it has ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

// The local addresses ("127.0.0.1:161", "[::1]:631", "0.0.0.0:199", "*:199")
// of the TCP and UDP sockets that the process listens on or is bound to;
// none, with *why set, when `ss` cannot be run.
std::vector<std::string> listeningAddresses(pid_t pid, std::string* why);

// Whether the address is one of the loopback interface's (127.0.0.0/8, ::1).
bool isLoopbackAddress(const std::string& address);

// Whether the process has ended (gone, or a zombie nobody reaps).
bool processEnded(pid_t pid);

// The processes whose parent is pid.
std::vector<pid_t> childProcesses(pid_t pid);

}  // namespace ZR_NS::test
