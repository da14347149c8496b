/*
 * Builds the text in one pass over the format, so inserted arguments are not searched for
 * placeholders themselves.
 */
#include "platform/os/text_format.h"

namespace ZR_NS::platform {

std::string formatText(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  auto argument = [&args](size_t i) { return i < args.size() ? args[i] : std::string(); };
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const char d = format[i + 1];
    if (d == '%') {
      out += '%';
      ++i;
    } else if (d == '@') {
      // Only "%@" advances next: with arguments a and b, "%2$@ %@" gives "b a".
      out += argument(next++);
      ++i;
    } else if (d >= '1' && d <= '9' && i + 3 < format.size() && format[i + 2] == '$' &&
               format[i + 3] == '@') {
      out += argument(size_t(d - '1'));
      i += 3;
    } else {
      // Only the percent sign is copied here; the next round handles the character after it.
      out += c;
    }
  }
  return out;
}

}  // namespace ZR_NS::platform
