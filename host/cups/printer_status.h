// What a queue's printer tells of itself beyond its state, as the scheduler
// keeps it: its status message, the reasons for its state and the levels of
// its supplies (toner, drums) that the backend read from the printer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/names.h"

typedef struct _ipp_attribute_s ipp_attribute_t;

namespace ZR_NS::host {

// The printer attributes that carry it.
inline constexpr const char* kStateMessageAttribute = "printer-state-message";
inline constexpr const char* kStateReasonsAttribute = "printer-state-reasons";
inline constexpr const char* kMarkerNamesAttribute = "marker-names";
inline constexpr const char* kMarkerLevelsAttribute = "marker-levels";
inline constexpr const char* kMarkerColorsAttribute = "marker-colors";
inline constexpr const char* kMarkerLowLevelsAttribute = "marker-low-levels";
inline constexpr const char* kStatusAttributes[] = {
    kStateMessageAttribute, kStateReasonsAttribute, kMarkerNamesAttribute,
    kMarkerLevelsAttribute, kMarkerColorsAttribute, kMarkerLowLevelsAttribute,
};

// One supply: its name, its level in percent (nothing when the printer does
// not know it), its colour as "#RRGGBB" ("" for none) and whether it is low.
struct Supply {
  std::string name;
  std::optional<int> level;
  std::string color;
  bool low = false;
  bool operator==(const Supply&) const = default;
};

struct PrinterStatus {
  std::string message;               // printer-state-message, "" for none
  std::vector<std::string> reasons;  // printer-state-reasons as given, "none" left out
  std::vector<Supply> supplies;      // in the printer's order
  bool operator==(const PrinterStatus&) const = default;
};

// The raw marker lists as the scheduler sends them, paired by position into
// supplies: a list shorter than the names leaves those supplies without a
// level or colour; levels outside 0..100 (-1, -2: unknown; -3: some left)
// are unknown; a supply is low when its level is at or below its low level.
struct MarkerLists {
  std::vector<std::string> names;
  std::vector<int> levels;
  std::vector<std::string> colors;
  std::vector<int> lowLevels;
};
std::vector<Supply> pairSupplies(const MarkerLists& lists);

// Reads the status from a printer's attributes, one at a time, in any order.
class PrinterStatusReader {
 public:
  // Takes the attribute when it is one of kStatusAttributes; false for any
  // other.
  bool take(ipp_attribute_t* attr);
  PrinterStatus result() const;

 private:
  PrinterStatus status_;
  MarkerLists markers_;
};

// The reasons among these that a user can act on, as the keywords of their
// families without the severity suffix ("media-jam" of "media-jam-error",
// "door-open" of "cover-open-warning"), each once, in the order given:
// media-empty, media-low, media-jam, door-open, input-tray-missing,
// output-area-full, toner-low, toner-empty, offline. The rest (none,
// paused, the scheduler's own, a vendor's) are left out.
inline constexpr const char* kActionableReasons[] = {
    "media-empty",      "media-low", "media-jam",   "door-open", "input-tray-missing",
    "output-area-full", "toner-low", "toner-empty", "offline",
};
std::vector<std::string> actionableReasons(const std::vector<std::string>& reasons);

}  // namespace ZR_NS::host
