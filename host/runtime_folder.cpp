#include "runtime_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ZR_NS::host {

namespace {

constexpr const char* kRuntimeVariable = "XDG_RUNTIME_DIR";
constexpr const char* kTempVariable = "TMPDIR";
constexpr const char* kDefaultTemp = "/tmp";
constexpr const char* kFolderPattern = "/pde-host-runtime-XXXXXX";
constexpr mode_t kOwnerOnly = 0700;

}  // namespace

PrivateRuntimeFolder::PrivateRuntimeFolder() {
  const char* current = std::getenv(kRuntimeVariable);
  if (current && *current) return;
  const char* temp = std::getenv(kTempVariable);
  std::string pattern = std::string(temp && *temp ? temp : kDefaultTemp) + kFolderPattern;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the folder with mode 0700 already; chmod keeps it so under
  // any umask.
  if (!mkdtemp(buffer.data())) return;
  path_ = buffer.data();
  chmod(path_.c_str(), kOwnerOnly);
  setenv(kRuntimeVariable, path_.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace ZR_NS::host
