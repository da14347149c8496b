#include "support/listening_sockets.h"

#include <sstream>

#include "support/test_env.h"

namespace ZR_NS::test {

namespace {

constexpr const char* kSs = "/usr/bin/ss";

}  // namespace

std::vector<std::string> listeningAddresses(pid_t pid, std::string* why) {
  // -a: listening TCP sockets and bound UDP ones; -p names their processes.
  const RunResult r = runProgram({kSs, "-H", "-a", "-n", "-p", "-t", "-u"});
  std::vector<std::string> addresses;
  if (r.status != 0) {
    *why = std::string(kSs) + " failed (" + std::to_string(r.status) + "): " + r.err;
    return addresses;
  }
  const std::string owner = "pid=" + std::to_string(pid) + ",";
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(owner) == std::string::npos) continue;
    std::istringstream fields(line);
    std::string netid, state, received, sent, local;
    fields >> netid >> state >> received >> sent >> local;
    // A connected socket (a client's) has a peer and listens nowhere.
    if (state == "LISTEN" || state == "UNCONN") addresses.push_back(local);
  }
  return addresses;
}

bool isLoopbackAddress(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address.rfind("[::1]", 0) == 0 ||
         address.rfind("[::ffff:127.", 0) == 0;
}

bool processEnded(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  // "PID (NAME) STATE ...": the name may hold blanks and parentheses.
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

}  // namespace ZR_NS::test
