// A short notice to the user over the front window, in the words given: it
// does not block, so a print dialog and its scripts go on meanwhile.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::platform {

// Shows the message in a window-modal box with an OK button.
void showNotice(const std::string& message);

}  // namespace ZR_NS::platform
