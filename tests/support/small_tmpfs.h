// A small tmpfs mounted for one test, whose free inodes and blocks a test
// can use up to play a full disk. Mounting needs root or CAP_SYS_ADMIN;
// tests skip with the reason where it is refused.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::test {

class SmallTmpfs {
 public:
  SmallTmpfs() = default;
  // Detaches the file system (and so everything on it).
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  // Mounts a fresh tmpfs with these options ("size=64k,nr_inodes=32") on a
  // new folder under the throwaway home; false with the reason when refused.
  bool mount(const std::string& options, std::string* reason);
  bool mounted() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  // Creates empty files until the file system has no inode left; answers
  // how many it made.
  int exhaustInodes();
  // Grows one file until no block is left. Needs one free inode, so call it
  // before exhaustInodes when both are to be used up.
  void exhaustBlocks();

 private:
  std::string path_;
  int fillers_ = 0;
};

}  // namespace ZR_NS::test
