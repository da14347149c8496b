/*
 * Reads only the head of a PPD that arrives in pieces of any size, gathering the keywords the
 * panel choice needs. feed joins pieces into lines for takeLine, which hands finished values to
 * keep; once takeLine says stop, feed returns false and ignores further input. finish must follow
 * the last piece, since a last line without a newline is still waiting, and servesPanel then
 * judges what was kept.
 */
#include "host/cups/ppd_header.h"

#include <algorithm>
#include <utility>

namespace ZR_NS::host {

namespace {

constexpr std::string_view kFirstKeyword = "PPD-Adobe";
constexpr std::string_view kModelNameKeyword = "ModelName";
constexpr std::string_view kProductKeyword = "Product";
// The keywords that open an option, where the head ends.
constexpr std::string_view kOptionKeywords[] = {"OpenUI", "JCLOpenUI"};
constexpr std::string_view kBlanks = " \t";

std::string_view trimmedRight(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

bool PPDHeaderReader::feed(std::string_view piece) {
  while (!done_ && !piece.empty()) {
    const size_t end = piece.find('\n');
    if (end == std::string_view::npos) {
      // Half a line waits here: "*Model" and then "Name: x" with its newline become one line.
      line_.append(piece);
      return true;
    }
    line_.append(piece.substr(0, end));
    piece.remove_prefix(end + 1);
    std::string line = std::move(line_);
    line_.clear();
    if (!takeLine(line)) done_ = true;
  }
  return !done_;
}

void PPDHeaderReader::finish() {
  if (!done_ && !line_.empty()) takeLine(std::exchange(line_, {}));
  done_ = true;
}

bool PPDHeaderReader::servesPanel() const {
  return isPPD_ && host::servesPanel(keywords_);
}

void PPDHeaderReader::keep(const std::string& keyword, std::string value) {
  if (keyword == kModelNameKeyword) {
    // A later model name replaces an earlier one.
    keywords_.modelName = std::move(value);
  } else if (keyword == kProductKeyword) {
    // The client library keeps the first product name.
    if (keywords_.product.empty()) keywords_.product = std::move(value);
  } else if (keyword == kDialogExtensionKeyword) {
    keywords_.dialogExtensions.push_back(std::move(value));
  }
}

bool PPDHeaderReader::takeLine(std::string_view line) {
  // Tested first, so a line inside a quoted value is text even when it starts with '*'.
  if (inQuotes_) {
    const size_t quote = line.find('"');
    if (quote == std::string_view::npos) {
      value_.append(line).append("\n");
      return true;
    }
    value_.append(line.substr(0, quote));
    inQuotes_ = false;
    keep(keyword_, std::move(value_));
    value_.clear();
    return true;
  }
  line = trimmedRight(line);
  // Blank lines, comments and lines that are no keyword say nothing here.
  if (line.size() < 2 || line[0] != '*' || line[1] == '%') return true;
  line.remove_prefix(1);
  // Stopping at a blank gives "OpenUI" for "*OpenUI *Duplex: PickOne".
  const size_t keywordEnd = line.find_first_of(": \t");
  const std::string_view keyword = line.substr(0, keywordEnd);
  // The first keyword line decides whether this is a PPD; blank lines and comments before it were
  // skipped above.
  if (!sawFirstLine_) {
    sawFirstLine_ = true;
    isPPD_ = keyword == kFirstKeyword;
    return isPPD_;
  }
  for (std::string_view option : kOptionKeywords) {
    if (keyword == option) return false;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return true;
  std::string_view value = line.substr(colon + 1);
  // With nothing but blanks the search gives npos, which min cuts to the length, leaving an empty
  // value.
  value.remove_prefix(std::min(value.find_first_not_of(kBlanks), value.size()));
  if (value.starts_with('"')) {
    value.remove_prefix(1);
    const size_t quote = value.find('"');
    if (quote == std::string_view::npos) {
      // The value goes on over the next lines.
      keyword_ = std::string(keyword);
      value_ = std::string(value) + "\n";
      inQuotes_ = true;
      return true;
    }
    value = value.substr(0, quote);
  }
  keep(std::string(keyword), std::string(value));
  return true;
}

}  // namespace ZR_NS::host
