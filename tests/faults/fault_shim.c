// A preloaded library that makes one file system call of a program fail, or
// kills the program at it, for the fault sweep. Only calls on files under
// the folders named in ZR_FAULT_FOLDERS (colon-separated) count; they are
// numbered from 1 in the order the program makes them, over all threads.
//
//   ZR_FAULT_MODE=list   every counted call goes to ZR_FAULT_LOG, one line
//                        each: "<number> <call> <path>"
//   ZR_FAULT_MODE=fail   call number ZR_FAULT_AT answers -1 with errno
//                        ZR_FAULT_ERRNO (a close still closes, as Linux does)
//   ZR_FAULT_MODE=kill   the process is killed (SIGKILL) at call ZR_FAULT_AT,
//                        before it is made
//
// The hit, in the last two modes, is also written to ZR_FAULT_LOG.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Stands between a program and libc's file calls, so that a chosen call can be listed, failed or
// turned into a kill. Each wrapper makes sure the one-time setup has run, asks whether its path or
// descriptor is watched and whether this is the numbered call, and otherwise forwards to the real
// function. Calls that open a file record its path against the new descriptor, which ties later
// reads, writes and syncs to a watched folder. Mode, folders and log are fixed at setup; the
// counter and the descriptor table change as the program runs.
enum { kMaxFolders = 8, kMaxTracked = 4096, kPathBytes = 4096 };
enum Mode { kOff, kList, kFail, kKill };

static pthread_once_t once = PTHREAD_ONCE_INIT;
// Held just for the increment of counted, so two threads cannot take the same number.
static pthread_mutex_t counting = PTHREAD_MUTEX_INITIALIZER;
static enum Mode mode = kOff;
// Number of the call to hit; numbering starts at 1, so the default 0 matches no call.
static long at = 0;
static int failWith = EIO;
static long counted = 0;
// Stays -1 without a log, and say then writes nothing.
static int logFd = -1;
static char folders[kMaxFolders][kPathBytes];
static size_t folderLengths[kMaxFolders];
static int folderCount = 0;
// Descriptors open on a counted file, and on what.
static char* tracked[kMaxTracked];

// Declares a pointer with libc's own signature: REAL(open) gives real_open, which start fills.
#define REAL(name) static __typeof__(&name) real_##name
REAL(open);
REAL(open64);
REAL(openat);
REAL(openat64);
REAL(read);
REAL(pread);
REAL(pread64);
REAL(write);
REAL(pwrite);
REAL(pwrite64);
REAL(fsync);
REAL(fdatasync);
REAL(close);
REAL(rename);
REAL(renameat);
REAL(renameat2);
REAL(unlink);
REAL(unlinkat);
REAL(mkdir);
REAL(mkdirat);
REAL(ftruncate);
REAL(fchmod);
REAL(link);
REAL(linkat);
REAL(stat);
REAL(lstat);
REAL(fstat);
REAL(fstatat);
REAL(stat64);
REAL(lstat64);
REAL(fstat64);
REAL(fstatat64);
REAL(mkstemp);
REAL(mkostemp);

// RTLD_NEXT looks past this library. A plain lookup could find the wrapper itself, which would
// then call itself without end.
#define BIND(name) real_##name = (__typeof__(real_##name))dlsym(RTLD_NEXT, #name)

// Runs once, before the first wrapped call does its work. The real functions are bound first
// because every wrapper forwards through them, even when no fault is asked for.
static void start(void) {
  BIND(open);
  BIND(open64);
  BIND(openat);
  BIND(openat64);
  BIND(read);
  BIND(pread);
  BIND(pread64);
  BIND(write);
  BIND(pwrite);
  BIND(pwrite64);
  BIND(fsync);
  BIND(fdatasync);
  BIND(close);
  BIND(rename);
  BIND(renameat);
  BIND(renameat2);
  BIND(unlink);
  BIND(unlinkat);
  BIND(mkdir);
  BIND(mkdirat);
  BIND(ftruncate);
  BIND(fchmod);
  BIND(link);
  BIND(linkat);
  BIND(stat);
  BIND(lstat);
  BIND(fstat);
  BIND(fstatat);
  BIND(stat64);
  BIND(lstat64);
  BIND(fstat64);
  BIND(fstatat64);
  BIND(mkstemp);
  BIND(mkostemp);
  const char* m = getenv("ZR_FAULT_MODE");
  // Without a mode the folder table stays empty and mode stays kOff, so calls just pass through.
  if (!m) return;
  if (strcmp(m, "list") == 0) mode = kList;
  if (strcmp(m, "fail") == 0) mode = kFail;
  if (strcmp(m, "kill") == 0) mode = kKill;
  const char* a = getenv("ZR_FAULT_AT");
  if (a) at = atol(a);
  const char* e = getenv("ZR_FAULT_ERRNO");
  if (e) failWith = atoi(e);
  const char* log = getenv("ZR_FAULT_LOG");
  // Goes through real_open because the wrapper would enter pthread_once again from inside its own
  // setup and hang. O_APPEND puts each line at the end of the file, and O_CLOEXEC keeps the
  // descriptor out of programs started later.
  if (log) logFd = real_open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  const char* list = getenv("ZR_FAULT_FOLDERS");
  // Splits at the colons: "/h/Library:/h/.cups" gives two entries of lengths 10 and 8. Empty or
  // overlong entries are skipped, and entries after the table's eighth are ignored.
  while (list && *list && folderCount < kMaxFolders) {
    const char* end = strchr(list, ':');
    size_t n = end ? (size_t)(end - list) : strlen(list);
    if (n > 0 && n < kPathBytes) {
      memcpy(folders[folderCount], list, n);
      folders[folderCount][n] = '\0';
      folderLengths[folderCount++] = n;
    }
    list = end ? end + 1 : NULL;
  }
}

// Must come first in every wrapper, since the real_ pointers are null until start has run. Threads
// arriving together wait until the one running start is done.
static void begin(void) {
  pthread_once(&once, start);
}

// Compares text, and the character after the prefix must end a path component: "/h/Library" covers
// itself and "/h/Library/a", but not "/h/Library2".
static int under(const char* path) {
  if (!path) return 0;
  for (int i = 0; i < folderCount; ++i) {
    if (strncmp(path, folders[i], folderLengths[i]) == 0 &&
        (path[folderLengths[i]] == '/' || path[folderLengths[i]] == '\0')) {
      return 1;
    }
  }
  return 0;
}

// The absolute path a call names, relative ones resolved through the
// working folder or the folder descriptor.
static const char* resolve(int dirfd, const char* path, char* buffer) {
  if (!path) return NULL;
  if (path[0] == '/') return path;
  char link[64];
  if (dirfd == AT_FDCWD) {
    // Half the buffer at most goes to the folder, which leaves the other half for the slash and
    // the relative name.
    if (!getcwd(buffer, kPathBytes / 2)) return NULL;
  } else {
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    // readlink adds no terminator. The limit of half the buffer leaves room for the one set below.
    ssize_t n = readlink(link, buffer, kPathBytes / 2);
    if (n <= 0) return NULL;
    buffer[n] = '\0';
  }
  size_t used = strlen(buffer);
  // With a descriptor open on "/h/Library" and the path "a" this gives "/h/Library/a". The result
  // lives in the caller's buffer.
  snprintf(buffer + used, kPathBytes - used, "/%s", path);
  return buffer;
}

static void say(const char* what, long number, const char* call, const char* path) {
  if (logFd < 0) return;
  char line[kPathBytes + 128];
  int n = snprintf(line, sizeof line, "%s%ld %s %s\n", what, number, call, path ? path : "?");
  // snprintf returns the length it wanted, so a cut line is clamped to what the buffer holds. The
  // whole line goes out in one real_write, which keeps the log out of the counting.
  if (n > 0) real_write(logFd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

// Counts a call on a watched file; true when it is to fail now.
static int hit(const char* call, const char* path) {
  if (mode == kOff) return 0;
  pthread_mutex_lock(&counting);
  long number = ++counted;
  pthread_mutex_unlock(&counting);
  if (mode == kList) {
    say("", number, call, path);
    return 0;
  }
  // Just one number matches, so calls after a failed one go through again.
  if (number != at) return 0;
  say("hit ", number, call, path);
  // SIGKILL cannot be caught: no handler, destructor or buffer flush runs, and the files stay as
  // the earlier calls left them.
  if (mode == kKill) kill(getpid(), SIGKILL);
  return 1;
}

// The folder test comes first, so calls elsewhere use up no number. A path that cannot be resolved
// counts as not watched.
static int pathHit(const char* call, int dirfd, const char* path) {
  char buffer[kPathBytes];
  const char* full = resolve(dirfd, path, buffer);
  return under(full) && hit(call, full);
}

// Descriptors outside the table, or with no recorded path, are passed through uncounted.
static int fdHit(const char* call, int fd) {
  if (fd < 0 || fd >= kMaxTracked || !tracked[fd]) return 0;
  return hit(call, tracked[fd]);
}

// Called after the real open. A failed one (-1) returns at once, which leaves the real errno for
// the caller. An unwatched file stores NULL, so a reused descriptor number loses its former path.
static void track(int fd, int dirfd, const char* path) {
  if (fd < 0 || fd >= kMaxTracked) return;
  char buffer[kPathBytes];
  const char* full = resolve(dirfd, path, buffer);
  char* old = tracked[fd];
  tracked[fd] = under(full) ? strdup(full) : NULL;
  free(old);
}

static void untrack(int fd) {
  if (fd < 0 || fd >= kMaxTracked) return;
  char* old = tracked[fd];
  tracked[fd] = NULL;
  free(old);
}

// Returns from the wrapper that uses it. errno is set last because counting and logging may change
// it.
#define FAIL_RETURN(value) \
  do {                     \
    errno = failWith;      \
    return value;          \
  } while (0)

static mode_t modeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  begin();
  va_list args;
  va_start(args, flags);
  mode_t m = modeArgument(flags, args);
  va_end(args);
  // Decided before the real call, so a failed open neither creates nor truncates the file.
  if (pathHit("open", AT_FDCWD, path)) FAIL_RETURN(-1);
  int fd = real_open(path, flags, m);
  track(fd, AT_FDCWD, path);
  return fd;
}

int open64(const char* path, int flags, ...) {
  begin();
  va_list args;
  va_start(args, flags);
  mode_t m = modeArgument(flags, args);
  va_end(args);
  // Logged under the same name as open, so the listing does not depend on which variant the
  // program was built with.
  if (pathHit("open", AT_FDCWD, path)) FAIL_RETURN(-1);
  int fd = real_open64(path, flags, m);
  track(fd, AT_FDCWD, path);
  return fd;
}

int openat(int dirfd, const char* path, int flags, ...) {
  begin();
  va_list args;
  va_start(args, flags);
  mode_t m = modeArgument(flags, args);
  va_end(args);
  if (pathHit("openat", dirfd, path)) FAIL_RETURN(-1);
  int fd = real_openat(dirfd, path, flags, m);
  track(fd, dirfd, path);
  return fd;
}

int openat64(int dirfd, const char* path, int flags, ...) {
  begin();
  va_list args;
  va_start(args, flags);
  mode_t m = modeArgument(flags, args);
  va_end(args);
  if (pathHit("openat", dirfd, path)) FAIL_RETURN(-1);
  int fd = real_openat64(dirfd, path, flags, m);
  track(fd, dirfd, path);
  return fd;
}

int mkstemp(char* pattern) {
  begin();
  if (pathHit("mkstemp", AT_FDCWD, pattern)) FAIL_RETURN(-1);
  int fd = real_mkstemp(pattern);
  // By now the pattern holds the name really made; the check above saw it with its placeholder
  // letters.
  track(fd, AT_FDCWD, pattern);
  return fd;
}

int mkostemp(char* pattern, int flags) {
  begin();
  if (pathHit("mkostemp", AT_FDCWD, pattern)) FAIL_RETURN(-1);
  int fd = real_mkostemp(pattern, flags);
  track(fd, AT_FDCWD, pattern);
  return fd;
}

ssize_t read(int fd, void* buffer, size_t n) {
  begin();
  if (fdHit("read", fd)) FAIL_RETURN(-1);
  return real_read(fd, buffer, n);
}

ssize_t pread(int fd, void* buffer, size_t n, off_t offset) {
  begin();
  if (fdHit("pread", fd)) FAIL_RETURN(-1);
  return real_pread(fd, buffer, n, offset);
}

ssize_t pread64(int fd, void* buffer, size_t n, off64_t offset) {
  begin();
  if (fdHit("pread", fd)) FAIL_RETURN(-1);
  return real_pread64(fd, buffer, n, offset);
}

ssize_t write(int fd, const void* buffer, size_t n) {
  begin();
  // A failed write transfers nothing; partial writes are not produced.
  if (fdHit("write", fd)) FAIL_RETURN(-1);
  return real_write(fd, buffer, n);
}

ssize_t pwrite(int fd, const void* buffer, size_t n, off_t offset) {
  begin();
  if (fdHit("pwrite", fd)) FAIL_RETURN(-1);
  return real_pwrite(fd, buffer, n, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t n, off64_t offset) {
  begin();
  if (fdHit("pwrite", fd)) FAIL_RETURN(-1);
  return real_pwrite64(fd, buffer, n, offset);
}

int fsync(int fd) {
  begin();
  if (fdHit("fsync", fd)) FAIL_RETURN(-1);
  return real_fsync(fd);
}

int fdatasync(int fd) {
  begin();
  if (fdHit("fdatasync", fd)) FAIL_RETURN(-1);
  return real_fdatasync(fd);
}

int close(int fd) {
  begin();
  // Asked before untrack, which frees the path that hit logs.
  const int failing = fdHit("close", fd);
  // Cleared before the real close: once the number is free another thread may open a file on it,
  // and a later clearing would wipe that new entry.
  untrack(fd);
  const int rc = real_close(fd);
  if (failing) FAIL_RETURN(-1);
  return rc;
}

int ftruncate(int fd, off_t length) {
  begin();
  if (fdHit("ftruncate", fd)) FAIL_RETURN(-1);
  return real_ftruncate(fd, length);
}

int fchmod(int fd, mode_t m) {
  begin();
  if (fdHit("fchmod", fd)) FAIL_RETURN(-1);
  return real_fchmod(fd, m);
}

int fstat(int fd, struct stat* st) {
  begin();
  if (fdHit("fstat", fd)) FAIL_RETURN(-1);
  return real_fstat(fd, st);
}

int fstat64(int fd, struct stat64* st) {
  begin();
  if (fdHit("fstat", fd)) FAIL_RETURN(-1);
  return real_fstat64(fd, st);
}

int stat(const char* path, struct stat* st) {
  begin();
  if (pathHit("stat", AT_FDCWD, path)) FAIL_RETURN(-1);
  return real_stat(path, st);
}

int stat64(const char* path, struct stat64* st) {
  begin();
  if (pathHit("stat", AT_FDCWD, path)) FAIL_RETURN(-1);
  return real_stat64(path, st);
}

int lstat(const char* path, struct stat* st) {
  begin();
  if (pathHit("lstat", AT_FDCWD, path)) FAIL_RETURN(-1);
  return real_lstat(path, st);
}

int lstat64(const char* path, struct stat64* st) {
  begin();
  if (pathHit("lstat", AT_FDCWD, path)) FAIL_RETURN(-1);
  return real_lstat64(path, st);
}

int fstatat(int dirfd, const char* path, struct stat* st, int flags) {
  begin();
  if (pathHit("fstatat", dirfd, path)) FAIL_RETURN(-1);
  return real_fstatat(dirfd, path, st, flags);
}

int fstatat64(int dirfd, const char* path, struct stat64* st, int flags) {
  begin();
  if (pathHit("fstatat", dirfd, path)) FAIL_RETURN(-1);
  return real_fstatat64(dirfd, path, st, flags);
}

int rename(const char* from, const char* to) {
  begin();
  char a[kPathBytes], b[kPathBytes];
  const char* fullFrom = resolve(AT_FDCWD, from, a);
  const char* fullTo = resolve(AT_FDCWD, to, b);
  // Either end in a watched folder is enough, and a rename with both ends there still counts once.
  // The log names the target, or "?" when it could not be resolved.
  if ((under(fullFrom) || under(fullTo)) && hit("rename", fullTo)) FAIL_RETURN(-1);
  return real_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  begin();
  char a[kPathBytes], b[kPathBytes];
  const char* fullFrom = resolve(fromDir, from, a);
  const char* fullTo = resolve(toDir, to, b);
  if ((under(fullFrom) || under(fullTo)) && hit("renameat", fullTo)) FAIL_RETURN(-1);
  return real_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  begin();
  char a[kPathBytes], b[kPathBytes];
  const char* fullFrom = resolve(fromDir, from, a);
  const char* fullTo = resolve(toDir, to, b);
  if ((under(fullFrom) || under(fullTo)) && hit("renameat2", fullTo)) FAIL_RETURN(-1);
  return real_renameat2(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
  begin();
  // Just the new name is checked; linking a watched file to a place outside is not counted.
  if (pathHit("link", AT_FDCWD, to)) FAIL_RETURN(-1);
  return real_link(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  begin();
  if (pathHit("linkat", toDir, to)) FAIL_RETURN(-1);
  return real_linkat(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
  begin();
  if (pathHit("unlink", AT_FDCWD, path)) FAIL_RETURN(-1);
  return real_unlink(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  begin();
  // Covers removing folders too, as flags are passed on untouched and play no part in the count.
  if (pathHit("unlinkat", dirfd, path)) FAIL_RETURN(-1);
  return real_unlinkat(dirfd, path, flags);
}

int mkdir(const char* path, mode_t m) {
  begin();
  if (pathHit("mkdir", AT_FDCWD, path)) FAIL_RETURN(-1);
  return real_mkdir(path, m);
}

int mkdirat(int dirfd, const char* path, mode_t m) {
  begin();
  if (pathHit("mkdirat", dirfd, path)) FAIL_RETURN(-1);
  return real_mkdirat(dirfd, path, m);
}
