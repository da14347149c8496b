// What a folder holds, for the tests that check what a host left behind.
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

// The entries of a folder, "." and ".." left out; none when it cannot be read.
inline std::vector<std::string> folderEntries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

}  // namespace ZR_NS::test
