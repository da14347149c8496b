/*
 * Turns the bytes of an lpoptions file into destinations and option text, and builds lines that
 * read back the same way. Reading runs in stages: the bytes are split into lines, a line into
 * keyword and value, and the value into a destination name and its options. Writing starts from a
 * head, new or taken from an existing line, to which the quoted options are added. The stages
 * share no state, but they pass on offsets, so that a caller can replace part of a file and leave
 * the rest untouched.
 */
#include "host/cups/lpoptions_line.h"

namespace ZR_NS::host {

namespace {

constexpr char kCommentSign = '#';
constexpr char kEscape = '\\';
constexpr char kQuote = '"';
constexpr char kInstanceSeparator = '/';
// cupsFileGetConf's section lines ("<Name ...>"), which no Dest line is.
constexpr char kSectionStart = '<';
constexpr char kSectionEnd = '>';
// libcups copies a default's name into 256 bytes.
constexpr size_t kDefaultNameBytes = 255;
// What ends an option's name for cupsParseOptions.
constexpr std::string_view kOptionNameEnds = std::string_view("\f\n\r\t\v =\0", 8);
constexpr std::string_view kLineEnds = std::string_view("\r\n\0", 3);

bool holdsBlank(std::string_view text) {
  for (char c : text) {
    if (isLpoptionsBlank(c)) return true;
  }
  return false;
}

std::string_view cutAtNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

bool isLpoptionsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Offsets count from the start of `bytes`, and the texts are views into it, so the buffer has to
// outlive the lines. "a\r\nb" gives a line with begin 0, contentEnd 1 and end 3, then one from 3
// to 4. A line of 8200 bytes gives pieces of 8191 and 9 bytes, neither of them whole, and the
// second with startsLine false.
std::vector<LpoptionsLine> splitLpoptionsLines(std::string_view bytes) {
  std::vector<LpoptionsLine> lines;
  bool startsLine = true;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t begin = pos;
    size_t length = 0;
    bool ended = false;
    while (length < kLpoptionsLineBytes && pos < bytes.size()) {
      const char c = bytes[pos++];
      if (c == '\r' || c == '\n') {
        if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
        ended = true;
        break;
      }
      ++length;
    }
    const bool whole = startsLine && (ended || pos == bytes.size());
    lines.push_back(
        {cutAtNul(bytes.substr(begin, length)), begin, begin + length, pos, startsLine, whole});
    startsLine = ended;
  }
  return lines;
}

std::optional<ConfLine> readConfLine(std::string_view text) {
  std::string buf(text);
  ConfLine read;
  if (const size_t hash = buf.find(kCommentSign); hash != std::string::npos) {
    if (hash > 0 && buf[hash - 1] == kEscape) {
      buf.erase(hash - 1, 1);
    } else {
      size_t at = hash;
      while (at > 0 && isLpoptionsBlank(buf[at - 1])) --at;
      buf.resize(at);
      // Taken before the leading blanks are erased, so it is an offset into the caller's text: in
      // "Dest a b=1 #x" the sign is at 11 and commentAt is 10.
      read.commentAt = at;
    }
  }
  size_t lead = 0;
  while (lead < buf.size() && isLpoptionsBlank(buf[lead])) ++lead;
  buf.erase(0, lead);
  // Lines that hold nothing but blanks or a comment end here, so buf[0] exists below.
  if (buf.empty()) return std::nullopt;
  size_t pos = 0;
  while (pos < buf.size() && !isLpoptionsBlank(buf[pos])) ++pos;
  read.keyword = buf.substr(0, pos);
  while (pos < buf.size() && isLpoptionsBlank(buf[pos])) ++pos;
  if (pos == buf.size()) return read;
  std::string value = buf.substr(pos);
  if (buf[0] == kSectionStart) {
    if (value.back() != kSectionEnd) return read;
    value.pop_back();
  }
  while (value.size() > 1 && isLpoptionsBlank(value.back())) value.pop_back();
  read.value = std::move(value);
  return read;
}

// For the value "lab/duplex sides=two" the queue is "lab", the instance "duplex", optionsAt 11 and
// the options "sides=two". "lab/" gives an empty instance, which is not the same as none.
std::optional<DestinationLine> readDestinationLine(const ConfLine& line) {
  DestinationLine read;
  read.isDefault = sameCupsName(line.keyword, kLpoptionsDefaultKeyword);
  if (!line.value || (!read.isDefault && !sameCupsName(line.keyword, kLpoptionsDestKeyword))) {
    return std::nullopt;
  }
  const std::string& v = *line.value;
  size_t pos = 0;
  while (pos < v.size() && !isLpoptionsBlank(v[pos]) && v[pos] != kInstanceSeparator) ++pos;
  read.name.queue = v.substr(0, pos);
  if (pos < v.size() && v[pos] == kInstanceSeparator) {
    const size_t start = ++pos;
    while (pos < v.size() && !isLpoptionsBlank(v[pos])) ++pos;
    read.name.instance = v.substr(start, pos - start);
  }
  // One character after the name separates it from the options.
  read.separated = pos < v.size();
  if (read.separated) ++pos;
  read.optionsAt = pos;
  read.options = v.substr(pos);
  return read;
}

std::optional<DestinationName> defaultLineName(const ConfLine& line) {
  if (!line.value || !sameCupsName(line.keyword, kLpoptionsDefaultKeyword)) return std::nullopt;
  // The cut at 255 bytes comes first, so a longer name is shortened even when no blank follows.
  // Blanks other than space and tab stay in the name, unlike in readDestinationLine.
  std::string_view name = std::string_view(*line.value).substr(0, kDefaultNameBytes);
  name = name.substr(0, name.find(' '));
  name = name.substr(0, name.find('\t'));
  return DestinationName::fromText(name);
}

DestinationName defaultVariableName(std::string_view text) {
  return DestinationName::fromText(text.substr(0, kDefaultNameBytes));
}

bool lpoptionsLineHead(std::string_view keyword, const DestinationName& name, std::string* head,
                       std::string* error) {
  // A slash in the queue would be read as the start of the instance. The instance may hold one,
  // because only the first slash splits the name.
  if (name.queue.empty() || holdsBlank(name.queue) ||
      name.queue.find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
      (name.instance &&
       (holdsBlank(*name.instance) || name.instance->find('\0') != std::string::npos))) {
    *error = "the destination name \"" + name.text() + "\" cannot be written to lpoptions";
    return false;
  }
  *head = std::string(keyword) + " " + name.text() + " ";
  return true;
}

// The head has to end with its separator, since no space is put before the first option. *line is
// set only on success.
bool lpoptionsLineText(std::string_view head,
                       const std::vector<std::pair<std::string, std::string>>& options,
                       std::string* line, std::string* error) {
  std::string out(head);
  bool first = true;
  for (const auto& [option, value] : options) {
    if (option.empty() || option.find_first_of(kOptionNameEnds) != std::string::npos) {
      *error = "the option name \"" + option + "\" cannot be written to lpoptions";
      return false;
    }
    if (value.find_first_of(kLineEnds) != std::string::npos) {
      *error = "the value of " + option +
               " holds a line break or a NUL character, which lpoptions cannot hold";
      return false;
    }
    if (!first) out += ' ';
    first = false;
    out += option + '=' + kQuote;
    for (char c : value) {
      // The value a"b is written as "a\"b", so its own quote does not end it.
      if (c == kQuote || c == kEscape) out += kEscape;
      out += c;
    }
    out += kQuote;
  }
  // Done after the quoting, so that this backslash is not doubled itself. A value holding \# is
  // first quoted as \\# and then becomes \\\#; readConfLine drops one backslash and leaves \\# for
  // the option parser. Later signs need no escape, as readConfLine looks only at the first.
  if (const size_t hash = out.find(kCommentSign); hash != std::string::npos) {
    out.insert(hash, 1, kEscape);
  }
  // Measured last, because the escapes count towards the length too.
  if (out.size() > kLpoptionsLineBytes) {
    *error = "the options would make a line of " + std::to_string(out.size()) +
             " bytes, longer than CUPS reads (" + std::to_string(kLpoptionsLineBytes) + ")";
    return false;
  }
  *line = std::move(out);
  return true;
}

}  // namespace ZR_NS::host
