/*
 * Mounts a tmpfs on a fresh temporary folder and fills it with files until inodes or blocks run
 * out. The filler files share one counter for their names, and the path doubles as the mark that
 * something is mounted.
 */
#include "support/small_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/test_env.h"

namespace ZR_NS::test {

namespace {

constexpr char kFillerStem[] = "/filler-";
constexpr size_t kBlockBytes = 4096;

}  // namespace

SmallTmpfs::~SmallTmpfs() {
  // MNT_DETACH lets the unmount succeed even while a file on it is still open.
  if (mounted()) ::umount2(path_.c_str(), MNT_DETACH);
}

bool SmallTmpfs::mount(const std::string& options, std::string* reason) {
  const std::string folder = makeTempDir("tmpfs");
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    *reason = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) +
              "); needs root or CAP_SYS_ADMIN";
    return false;
  }
  ::chmod(folder.c_str(), 0755);
  // Set only after the mount succeeded, as the destructor unmounts whatever path_ names.
  path_ = folder;
  return true;
}

int SmallTmpfs::exhaustInodes() {
  int made = 0;
  while (true) {
    const std::string name = path_ + kFillerStem + std::to_string(fillers_);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) break;
    ::close(fd);
    ++fillers_;
    ++made;
  }
  return made;
}

void SmallTmpfs::exhaustBlocks() {
  // The counter moves on here too: O_EXCL would refuse a used name and end exhaustInodes at once.
  const std::string name = path_ + kFillerStem + std::to_string(fillers_++);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string block(kBlockBytes, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

}  // namespace ZR_NS::test
