// The lines of an lpoptions file as libcups reads them: cupsFileGets
// splits the bytes into lines, cupsFileGetConf takes each line's keyword
// and value, and a Dest or Default line names a destination and carries
// the text that cupsParseOptions reads its options from.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/cups/destination_name.h"

namespace ZR_NS::host {

// The longest line libcups reads whole (cupsFileGets into 8192 bytes); the
// rest of a longer line reads as lines of their own.
inline constexpr size_t kLpoptionsLineBytes = 8191;
// The keyword of a queue's line (a Default line also names the default).
inline constexpr std::string_view kLpoptionsDestKeyword = "Dest";
inline constexpr std::string_view kLpoptionsDefaultKeyword = "Default";
// The first bytes of a gzip stream, which libcups reads decompressed.
inline constexpr std::string_view kCompressedMagic = "\x1f\x8b";

// The white space of libcups's parsers (isspace in the C locale).
bool isLpoptionsBlank(char c);

// One line as cupsFileGets hands it out: its text (up to a NUL, where the
// C string ends) and where it lies in the file.
struct LpoptionsLine {
  std::string_view text;
  size_t begin = 0;        // where the line starts
  size_t contentEnd = 0;   // before its line end (bytes after a NUL included)
  size_t end = 0;          // after its line end (LF, CR or CR LF), if any
  bool startsLine = true;  // starts the file or follows a line end
  // The line starts the file or follows a line end, and ends at a line end
  // or the file's end: it is a whole line of the file, not a piece of one
  // longer than libcups reads whole.
  bool whole = true;
};
std::vector<LpoptionsLine> splitLpoptionsLines(std::string_view bytes);

// What cupsFileGetConf answers for a line: nothing for a blank or comment
// line; else the keyword and the value (none when the line holds only the
// keyword). The first '#' starts a comment unless a backslash comes before
// it, which is then dropped (and no later '#' counts).
struct ConfLine {
  std::string keyword;
  std::optional<std::string> value;
  // Where the comment starts in the line's text, with the blanks before it.
  std::optional<size_t> commentAt;
};
std::optional<ConfLine> readConfLine(std::string_view text);

// A Dest or Default line (keyword in any case) as cupsGetNamedDest reads
// it: the destination it names and the text its options are parsed from.
struct DestinationLine {
  bool isDefault = false;
  DestinationName name;
  std::string options;
  // Where the options start in the value: after the name and the one
  // character that ends it (the value's end when there is none).
  size_t optionsAt = 0;
  bool separated = false;  // a character ended the name
};
std::optional<DestinationLine> readDestinationLine(const ConfLine& line);

// The default a Default line names as libcups finds it: its value cut at
// 255 bytes, at the first space, then at the first tab, split at '/'.
// Nothing for a line that is no Default line with a value. An empty queue
// name sends libcups on to the next file and the scheduler, keeping the
// instance.
std::optional<DestinationName> defaultLineName(const ConfLine& line);
// The same for a name from LPDEST or PRINTER: cut at 255 bytes, split at
// '/' (an empty name names no queue).
DestinationName defaultVariableName(std::string_view text);

// The start of a new line for the destination: "KEYWORD NAME ". False
// with the reason for a name that libcups would read otherwise (empty, or
// holding a blank or a NUL; a queue name also '/').
bool lpoptionsLineHead(std::string_view keyword, const DestinationName& name, std::string* head,
                       std::string* error);

// A line (without its line end) that libcups reads as `head` (a line's
// keyword, name and separator as cupsFileGetConf gives them) followed by
// exactly these options in this order: NAME="VALUE" for each, every value
// quoted with '"' and '\' escaped, and the line's first '#' escaped for
// cupsFileGetConf. False with the reason when it cannot be written so: an
// option name that is empty or holds a blank, '=' or a NUL, a value with a
// line end or a NUL, or a line longer than libcups reads whole.
bool lpoptionsLineText(std::string_view head,
                       const std::vector<std::pair<std::string, std::string>>& options,
                       std::string* line, std::string* error);

}  // namespace ZR_NS::host
