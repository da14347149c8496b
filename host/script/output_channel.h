// The host's standard output carries only its own reports (JSON lines, the
// printed job's line). The plug-in may print on standard output too (the
// walk's variable printing); that must never mix into the reports.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::host {

// Keeps a private copy of standard output for std::cout and points
// descriptor 1 (C's stdout, which the plug-in and its libraries print to) at
// standard error, or at /dev/null when there is none. Call once at start,
// before anything is printed. False when standard output is not open: then
// descriptor 1 is held by /dev/null, so no file opened later takes its
// place, and every report fails as not written.
bool divertForeignStandardOutput();

// Flushes std::cout and answers whether everything put into it reached
// standard output; otherwise false with the reason of the first failure
// (a full disk, a closed descriptor).
bool reportsWritten(std::string* reason);

}  // namespace ZR_NS::host
