// Why the profile list file could not be read, merged or written: the last
// failure on the calling thread, so that a walk's report and the profile
// window can say it in words while the functions keep their 0 / -1 answers.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS {

// Records the reason of a failure that is about to be answered with -1.
void noteProfileFileFailure(std::string reason);

// Forgets the last reason; called before an operation whose failure is asked.
void clearProfileFileFailure();

// The last recorded reason on this thread, empty when none was recorded.
const std::string& lastProfileFileFailure();

// A profile list file that the reader could not take whole (damaged, or
// holding more than it reads) is moved aside before anything replaces it.
// Where this process last moved one to, for every thread (the window and
// the reports tell the user); "" when it moved none.
void noteProfileFileSetAside(std::string movedTo);
std::string profileFileSetAside();

}  // namespace ZR_NS
