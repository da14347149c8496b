// The host's standard output carries only its own reports (JSON lines, the
// printed job's line). The plug-in may print on standard output too (the
// walk's variable printing); that must never mix into the reports.
#pragma once

#include "platform/names.h"

namespace ZR_NS::host {

// Keeps a private copy of standard output for std::cout and points
// descriptor 1 (C's stdout, which the plug-in and its libraries print to) at
// standard error, or at /dev/null when there is none. Call once at start,
// before anything is printed; false when standard output is not open
// (nothing is changed then).
bool divertForeignStandardOutput();

}  // namespace ZR_NS::host
