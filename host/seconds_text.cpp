/*
 * Reads a plain decimal number of seconds, checking the characters before from_chars sees them,
 * since that would also take a minus sign or "inf".
 */
#include "host/seconds_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ZR_NS::host {

std::optional<double> secondsFromText(std::string_view text, double longest) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  });
  if (!plain) return std::nullopt;
  double seconds = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  // "1.2.3" stops at the second point, so end falls short and it is refused.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
      seconds > longest) {
    return std::nullopt;
  }
  return seconds;
}

}  // namespace ZR_NS::host
