// Shared pieces of the fuzz targets. They write the profile list file, so
// they run under a throwaway home folder of their own, made once per process.
#pragma once

#include <ftw.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/names.h"

namespace ZR_NS::fuzz {

// Points HOME and ZR450_HOME at a fresh folder under the temporary folder and
// answers it; aborts when no folder can be made, since writing into the real
// home is never an option. The folder goes at exit.
inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

inline const std::string& useFuzzHome() {
  static const std::string home = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zr-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("HOME", pattern.c_str(), 1);
    setenv("ZR450_HOME", pattern.c_str(), 1);
    // The string is gone by the time exit handlers run; keep a plain copy.
    static char folder[4096];
    std::snprintf(folder, sizeof folder, "%s", pattern.c_str());
    std::atexit([] { ::nftw(folder, removeEntry, 16, FTW_DEPTH | FTW_PHYS); });
    return pattern;
  }();
  return home;
}

}  // namespace ZR_NS::fuzz

namespace ZR_NS::fuzz {

// Stops the run with the broken invariant named, so a crash file says what
// went wrong.
#define ZR_FUZZ_REQUIRE(condition)                                                                 \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "fuzz invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                                \
    }                                                                                              \
  } while (0)

}  // namespace ZR_NS::fuzz
