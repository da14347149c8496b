#include "platform/os/launch_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/os/bounded_child.h"
#include "platform/os/files.h"

extern char** environ;

namespace ZR_NS::platform {

namespace {

constexpr std::string_view kApplicationSuffix = ".app";
constexpr const char* kExecutableFolders[] = {"Contents/Linux", "Contents/MacOS"};
constexpr const char* kDesktopOpener = "xdg-open";

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The application's stem: "Name" of ".../Name.app".
std::string applicationStem(const std::string& appPath) {
  const std::string name = pathFileName(appPath);
  return name.substr(0, name.size() - kApplicationSuffix.size());
}

// The executable of an application folder: the one named like the folder,
// else the only executable file in it.
std::string applicationExecutable(const std::string& appPath) {
  const std::string stem = applicationStem(appPath);
  for (const char* folder : kExecutableFolders) {
    const std::string dir = appPath + "/" + folder;
    if (!isDirectory(dir)) continue;
    if (isExecutableFile(dir + "/" + stem)) return dir + "/" + stem;
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
      while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (isExecutableFile(dir + "/" + name)) found.push_back(dir + "/" + name);
      }
      ::closedir(d);
    }
    if (found.size() == 1) return found.front();
  }
  return {};
}

// Children started so far that have not been reaped yet.
std::vector<pid_t>& launchedChildren() {
  static std::vector<pid_t> children;
  return children;
}

// Reaps the children that have ended, so none stays a zombie for long; the
// running ones are never waited for.
void reapEndedChildren() {
  auto& children = launchedChildren();
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

// Starts program in a session of its own with standard input from /dev/null
// and an empty signal mask.
bool spawnDetached(const std::string& program, const std::string& argument) {
  reapEndedChildren();
  std::string arg0 = program;
  std::string arg1 = argument;
  std::vector<char*> argv{arg0.data()};
  if (!argument.empty()) argv.push_back(arg1.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

  pid_t child = 0;
  const int rc =
      ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  launchedChildren().push_back(child);
  return true;
}

}  // namespace

OSStatus FSPathMakeRef(const char* path, FSRef* ref) {
  if (path == nullptr || ref == nullptr || *path == '\0') return kLSParamErr;
  if (!fileExists(path)) return kLSFileNotFoundErr;
  ref->path = path;
  return kLSNoError;
}

LaunchPlan LSPlanOpen(const FSRef& ref) {
  const std::string path = withoutTrailingSlashes(ref.path);
  if (path.empty()) return {};
  if (isDirectory(path) && std::string_view(path).ends_with(kApplicationSuffix)) {
    const std::string executable = applicationExecutable(path);
    if (!executable.empty()) return {executable, {}};
  } else if (isExecutableFile(path)) {
    return {path, {}};
  }
  const std::string opener = findOnSearchPath(kDesktopOpener);
  if (opener.empty()) return {};
  // A relative path that starts with '-' must not read as an option.
  return {opener, path.front() == '/' ? path : "./" + path};
}

OSStatus LSOpenFSRef(const FSRef& ref) {
  if (ref.path.empty() || !fileExists(ref.path)) return kLSFileNotFoundErr;
  const LaunchPlan plan = LSPlanOpen(ref);
  if (plan.program.empty()) return kLSApplicationNotFoundErr;
  return spawnDetached(plan.program, plan.argument) ? kLSNoError : kLSLaunchFailedErr;
}

}  // namespace ZR_NS::platform
