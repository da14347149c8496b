// The seconds a variable of ours sets (ZR450_DISCOVERY_WAIT,
// ZR450_SCHEDULER_TIMEOUT): one reading for all of them, a plain decimal
// number ("2", "0.25") and nothing around it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::host {

// The number of seconds, from 0 to longest; none for anything else (blanks,
// a sign, hexadecimal, an exponent, words, infinity).
std::optional<double> secondsFromText(std::string_view text, double longest);

}  // namespace ZR_NS::host
