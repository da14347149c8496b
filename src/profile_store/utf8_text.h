// UTF-8 checks for the names the profile list file holds: the platform's.
#pragma once

#include "platform/os/utf8_text.h"

namespace ZR_NS {

using platform::isValidUtf8;
using platform::utf8PrefixLength;

}  // namespace ZR_NS
