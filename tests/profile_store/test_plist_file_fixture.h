// A fresh home folder per test for the profile list file, the fixture files
// of tests/fixtures/profiles, small list builders, and a way to run a store
// operation as a user who may not write where root may.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "support/profile_codes.h"
#include "support/test_env.h"

namespace ZR_NS::test {

// Lists are 42 kB each; tests keep them off the stack.
inline std::unique_ptr<ProfileList> emptyList() {
  return std::make_unique<ProfileList>();
}

inline ProfileItem profile(int32_t index, StateArgument state, const char* fileName,
                           LocationArgument location = kLocationDisk,
                           const char* profileName = "") {
  ProfileItem item{};
  item.iIndexOnDevice = index;
  item.iInMenu = state.code;
  item.iProfileClass = 3;
  std::strncpy(item.FileName, fileName, kProfileNameBytes - 1);
  std::strncpy(item.ProfileName, profileName, kProfileNameBytes - 1);
  item.iLocation = location.code;
  return item;
}

// A list holding the items in its first slots, iNum their count.
inline std::unique_ptr<ProfileList> listOf(std::initializer_list<ProfileItem> items) {
  auto list = emptyList();
  for (const ProfileItem& item : items) list->litem[list->iNum++] = item;
  return list;
}

class ProfileFileTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("ZR450_HOME");
    if (previous) previousHome_ = previous;
    // Unprivileged children must reach the folders the tests make.
    ::chmod(useThrowawayHome().c_str(), 0755);
    home_ = makeTempDir("store");
    ::chmod(home_.c_str(), 0755);
    setenv("ZR450_HOME", home_.c_str(), 1);
    prefs_ = home_ + "/Library/Preferences";
    ::mkdir((home_ + "/Library").c_str(), 0755);
    ::mkdir(prefs_.c_str(), 0755);
  }
  void TearDown() override {
    ::chmod(prefs_.c_str(), 0755);
    if (previousHome_) {
      setenv("ZR450_HOME", previousHome_->c_str(), 1);
    } else {
      unsetenv("ZR450_HOME");
    }
  }

  std::string filePath() const { return profileListPath(); }
  std::string twinPath() const { return profileTwinPath(); }
  void installFixture(const std::string& name) const {
    writeFile(filePath(), readFile(sourcePath("tests/fixtures/profiles/" + name)));
  }
  bool exists(const std::string& path) const {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
  }
  // Names in the preferences folder.
  // The folder's entries but the lock file, which every change may make.
  std::vector<std::string> preferencesEntries() const {
    std::vector<std::string> names;
    const std::string lock = std::string(kVendorPrefix) + kProfileFileSuffix + ".lock";
    if (DIR* dir = ::opendir(prefs_.c_str())) {
      while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
            e->d_name != lock) {
          names.push_back(e->d_name);
        }
      }
      ::closedir(dir);
    }
    return names;
  }

  // Runs body in a child process as the unprivileged user 65534 when the
  // tests run as root (else as the same user) and answers its exit code.
  static int runUnprivileged(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(120);
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string home_;
  std::string prefs_;
  std::optional<std::string> previousHome_;
};

}  // namespace ZR_NS::test
