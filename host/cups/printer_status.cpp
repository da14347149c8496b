/*
 * Collects a printer's attributes into a PrinterStatus and reduces state reasons to the ones a
 * user can act on. PrinterStatusReader::take files each attribute as it comes, keeping the marker
 * lists raw, and result pairs them into supplies only when asked, because the lists may arrive in
 * any order. actionableReasons works apart from the reader, on a plain list of reasons.
 */
#include "host/cups/printer_status.h"

#include <cups/ipp.h>

#include <algorithm>
#include <cctype>

namespace ZR_NS::host {

namespace {

// A reason's keyword ends in its severity, or not at all.
constexpr std::string_view kSeverities[] = {"-error", "-warning", "-report"};
constexpr std::string_view kNoReason = "none";
// What a level outside 0..100 means: unknown (-1, -2) or "some left" (-3).
constexpr int kLeastLevel = 0;
constexpr int kMostLevel = 100;
// A marker colour is "#RRGGBB" (several run together for a multi-colour
// supply, of which the first is taken), or "none".
constexpr size_t kColorLength = 7;

// Matched on the keyword with its severity taken off. Several rows may share a family, which is
// how "cover-open" and "door-open" come out as one reason.
struct ReasonRow {
  std::string_view keyword;
  std::string_view family;  // the keyword it reads as
};

// The reasons a user can do something about, as CUPS's backends and IPP
// printers report them, each under the keyword of its family.
constexpr ReasonRow kReasonTable[] = {
    {"media-empty", "media-empty"},
    {"media-needed", "media-empty"},
    {"media-low", "media-low"},
    {"media-jam", "media-jam"},
    {"door-open", "door-open"},
    {"cover-open", "door-open"},
    {"interlock-open", "door-open"},
    {"input-tray-missing", "input-tray-missing"},
    {"output-area-full", "output-area-full"},
    {"toner-low", "toner-low"},
    {"marker-supply-low", "toner-low"},
    {"toner-empty", "toner-empty"},
    {"marker-supply-empty", "toner-empty"},
    {"offline", "offline"},
};

std::string_view withoutSeverity(std::string_view keyword) {
  for (std::string_view suffix : kSeverities) {
    // Strictly longer, so a keyword that is nothing but a suffix is not emptied. One suffix at
    // most is removed: "toner-low-warning" becomes "toner-low".
    if (keyword.size() > suffix.size() && keyword.ends_with(suffix)) {
      keyword.remove_suffix(suffix.size());
      break;
    }
  }
  return keyword;
}

bool isColor(std::string_view text) {
  // The length test comes first, as the first character and the six digits are read without
  // further checks. Text after them is ignored, so "#00FF00#FF0000" passes.
  if (text.size() < kColorLength || text[0] != '#') return false;
  return std::all_of(text.begin() + 1, text.begin() + kColorLength,
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::vector<std::string> strings(ipp_attribute_t* attr) {
  std::vector<std::string> out;
  for (int i = 0, n = ippGetCount(attr); i < n; ++i) {
    const char* value = ippGetString(attr, i, nullptr);
    // A null value still takes its place as "", because pairSupplies matches the lists by
    // position.
    out.emplace_back(value ? value : "");
  }
  return out;
}

std::vector<int> integers(ipp_attribute_t* attr) {
  std::vector<int> out;
  // An integer list of another type (a scheduler's mistake) reads as unknown.
  const bool numbers = ippGetValueTag(attr) == IPP_TAG_INTEGER;
  for (int i = 0, n = ippGetCount(attr); i < n; ++i) {
    // One entry per value even for the wrong type, so positions hold; pairSupplies drops -1 as out
    // of range.
    out.push_back(numbers ? ippGetInteger(attr, i) : -1);
  }
  return out;
}

}  // namespace

// The names decide how many supplies there are; extra levels or colours are ignored. With names
// Black and Drum, levels 15 and -3 and low levels 20 and 10, Black gets level 15 and is low (15 <=
// 20), while Drum has no level and is not low.
std::vector<Supply> pairSupplies(const MarkerLists& lists) {
  std::vector<Supply> out;
  for (size_t i = 0; i < lists.names.size(); ++i) {
    Supply s;
    s.name = lists.names[i];
    if (i < lists.levels.size() && lists.levels[i] >= kLeastLevel &&
        lists.levels[i] <= kMostLevel) {
      s.level = lists.levels[i];
    }
    if (i < lists.colors.size() && isColor(lists.colors[i])) {
      s.color = lists.colors[i].substr(0, kColorLength);
    }
    // A supply without a level is never marked low, and a negative low level is taken as not
    // given.
    if (s.level && i < lists.lowLevels.size() && lists.lowLevels[i] >= kLeastLevel) {
      s.low = *s.level <= lists.lowLevels[i];
    }
    out.push_back(std::move(s));
  }
  return out;
}

bool PrinterStatusReader::take(ipp_attribute_t* attr) {
  // Attributes without a name, such as the separators between groups in an IPP answer, are refused
  // like a null one.
  const char* name = attr ? ippGetName(attr) : nullptr;
  if (!name) return false;
  const std::string_view n = name;
  if (n == kStateMessageAttribute) {
    const char* text = ippGetString(attr, 0, nullptr);
    status_.message = text ? text : "";
  } else if (n == kStateReasonsAttribute) {
    // Cleared first, so an attribute that comes again replaces the earlier reasons instead of
    // adding to them.
    status_.reasons.clear();
    for (std::string& reason : strings(attr)) {
      if (!reason.empty() && reason != kNoReason) status_.reasons.push_back(std::move(reason));
    }
  } else if (n == kMarkerNamesAttribute) {
    markers_.names = strings(attr);
  } else if (n == kMarkerLevelsAttribute) {
    markers_.levels = integers(attr);
  } else if (n == kMarkerColorsAttribute) {
    markers_.colors = strings(attr);
  } else if (n == kMarkerLowLevelsAttribute) {
    markers_.lowLevels = integers(attr);
  } else {
    return false;
  }
  return true;
}

// Works on a copy and leaves the reader as it was, so it can be called again after more attributes
// are taken.
PrinterStatus PrinterStatusReader::result() const {
  PrinterStatus out = status_;
  out.supplies = pairSupplies(markers_);
  return out;
}

std::vector<std::string> actionableReasons(const std::vector<std::string>& reasons) {
  std::vector<std::string> out;
  for (const std::string& reason : reasons) {
    const std::string_view keyword = withoutSeverity(reason);
    for (const ReasonRow& row : kReasonTable) {
      if (row.keyword != keyword) continue;
      // Compared by family, not keyword: "toner-low-warning", "marker-supply-low-report" and
      // "paused" give a single "toner-low".
      if (std::find(out.begin(), out.end(), row.family) == out.end()) out.emplace_back(row.family);
      break;
    }
  }
  return out;
}

}  // namespace ZR_NS::host
