#include "support/helper_processes.h"

#include <filesystem>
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

namespace {

// The state letter and the parent of a process from /proc/PID/stat
// ("PID (NAME) STATE PPID ...", the name may hold blanks and parentheses);
// false when it is gone.
bool readProcessStat(const std::string& statPath, char* state, pid_t* parent) {
  const std::string stat = readFile(statPath);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(stat.substr(close + 1));
  std::string letter;
  rest >> letter >> *parent;
  if (letter.empty()) return false;
  *state = letter[0];
  return true;
}

}  // namespace

bool processEnded(pid_t pid) {
  char state = 0;
  pid_t parent = 0;
  return !readProcessStat("/proc/" + std::to_string(pid) + "/stat", &state, &parent) ||
         state == 'Z';
}

std::vector<pid_t> childProcesses(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state = 0;
    pid_t parent = 0;
    if (readProcessStat(entry.path().string() + "/stat", &state, &parent) && parent == pid) {
      children.push_back(pid_t(std::stoi(name)));
    }
  }
  return children;
}

}  // namespace ZR_NS::test
