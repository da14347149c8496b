// One line of an lpoptions file as libcups reads it: its Dest and Default
// lines name a queue (or one of its instances) and carry its options.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::host {

// The longest line libcups reads whole (cupsFileGets into 8192 bytes); the
// rest of a longer line reads as lines of their own.
inline constexpr size_t kLpoptionsLineBytes = 8191;
// The keyword of a queue's line (a Default line also names the default).
inline constexpr std::string_view kLpoptionsDestKeyword = "Dest";

// The white space of libcups's parsers (isspace in the C locale).
bool isLpoptionsBlank(char c);
// The first position from pos on (before end) that is no blank.
size_t skipLpoptionsBlanks(std::string_view line, size_t pos, size_t end);
// Keywords, queue and option names match in any case (ASCII).
bool sameIgnoringCase(std::string_view a, std::string_view b);

struct LpoptionsLine {
  bool isDefault = false;   // a Default line, else a Dest line
  std::string_view queue;   // without the instance
  bool ofInstance = false;  // the line is of one of the queue's instances
  size_t optionsBegin = 0;  // after the queue's name
  size_t optionsEnd = 0;    // before the comment and the blanks ahead of it
};

// The line's first kLpoptionsLineBytes bytes read as cupsFileGetConf and
// cupsGetDests2 read them: the first '#' not after a backslash starts a
// comment, the keyword ("Dest", "Default") in any case. Nothing for any
// other line.
std::optional<LpoptionsLine> readLpoptionsLine(std::string_view line);

}  // namespace ZR_NS::host
