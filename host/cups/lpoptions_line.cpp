/*
 * Splits one lpoptions line into its queue name and the range of its options without copying text:
 * the keyword is checked first, then the name is cut at a blank or slash. The queue name points
 * into the caller's line, which must outlive it.
 */
#include "host/cups/lpoptions_line.h"

namespace ZR_NS::host {

namespace {

constexpr std::string_view kDefaultKeyword = "Default";

}  // namespace

bool isLpoptionsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

size_t skipLpoptionsBlanks(std::string_view line, size_t pos, size_t end) {
  while (pos < end && isLpoptionsBlank(line[pos])) ++pos;
  return pos;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<LpoptionsLine> readLpoptionsLine(std::string_view line) {
  // A prefix of the line, so positions found in it hold for the whole line too.
  const std::string_view seen = line.substr(0, kLpoptionsLineBytes);
  size_t end = seen.size();
  if (const size_t hash = seen.find('#'); hash != std::string_view::npos) {
    if (hash == 0 || seen[hash - 1] != '\\') end = hash;
  }
  while (end > 0 && isLpoptionsBlank(seen[end - 1])) --end;
  size_t pos = skipLpoptionsBlanks(seen, 0, end);
  const size_t keywordStart = pos;
  while (pos < end && !isLpoptionsBlank(seen[pos])) ++pos;
  const std::string_view keyword = seen.substr(keywordStart, pos - keywordStart);
  LpoptionsLine read;
  read.isDefault = sameIgnoringCase(keyword, kDefaultKeyword);
  if (!read.isDefault && !sameIgnoringCase(keyword, kLpoptionsDestKeyword)) return std::nullopt;
  pos = skipLpoptionsBlanks(seen, pos, end);
  const size_t nameStart = pos;
  while (pos < end && !isLpoptionsBlank(seen[pos]) && seen[pos] != '/') ++pos;
  read.queue = seen.substr(nameStart, pos - nameStart);
  // In "Dest Office Duplex=None" the options begin at 11, the blank after the name. In "Dest
  // Office/draft" 11 is the slash, so ofInstance has to be checked before the range is used.
  read.ofInstance = pos < end && seen[pos] == '/';
  read.optionsBegin = pos;
  read.optionsEnd = end;
  return read;
}

}  // namespace ZR_NS::host
