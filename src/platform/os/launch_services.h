// Our Launch Services stand-in: a file reference made from a path, and
// opening it the way the desktop would, without a shell.
#pragma once

#include <cstdint>
#include <string>

#include "platform/names.h"

namespace ZR_NS::platform {

using OSStatus = int32_t;
inline constexpr OSStatus kLSNoError = 0;
inline constexpr OSStatus kLSParamErr = -50;
inline constexpr OSStatus kLSFileNotFoundErr = -43;  // fnfErr
inline constexpr OSStatus kLSApplicationNotFoundErr = -10814;
inline constexpr OSStatus kLSLaunchFailedErr = -10810;

// A reference to something that existed when it was made.
struct FSRef {
  std::string path;
};

// Answers 0 and sets ref only when something exists at path; otherwise a
// non-zero status and ref unchanged.
OSStatus FSPathMakeRef(const char* path, FSRef* ref);

// Starts what ref names, detached, without a shell: an application folder
// ("*.app") runs its Contents/Linux or Contents/MacOS executable of the same
// stem (or the only executable there); an executable file runs itself; any
// other file or folder is handed to xdg-open when it is installed. Answers 0
// when a process was started; it does not wait for it.
OSStatus LSOpenFSRef(const FSRef& ref);

// The program LSOpenFSRef would start for ref ("" when none), and the
// argument it would pass (empty for an application). Changes nothing.
struct LaunchPlan {
  std::string program;
  std::string argument;
};
LaunchPlan LSPlanOpen(const FSRef& ref);

}  // namespace ZR_NS::platform
