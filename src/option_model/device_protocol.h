// How the session's printer is connected, from the scheme of its device URI:
// only LPD and Bonjour printers are walked for their profiles, and AppleTalk
// and USB printers get the profile lists of a direct connection.
#pragma once

#include <cstdint>

#include "platform/names.h"

namespace ZR_NS {

// Device protocol codes: how the session's printer is connected.
enum class Protocol : int16_t {
  kProtocolLPD = 0,
  kProtocolBonjour = 1,
  kProtocolAppleTalk = 2,
  kProtocolUSB = 3,
  kProtocolOther = -1,
};
using enum Protocol;

}  // namespace ZR_NS
