// What the chosen printer tells of itself, under the printer pop-up: its
// status message, what the user can do about the reasons for its state
// (load paper, clear a jam, close a door, replace toner, switch it on), and
// the levels of its supplies as small bars with their names and colours.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "host/cups/printer_status.h"

class QGridLayout;
class QLabel;

namespace ZR_NS::host {

inline constexpr const char* kPrinterStatusViewName = "pdehost_printerStatusView";
inline constexpr const char* kPrinterMessageName = "pdehost_printerMessage";
inline constexpr const char* kSuppliesName = "pdehost_supplies";
// Each supply's bar is named this with its position ("pdehost_supply_0").
inline constexpr const char* kSupplyNamePrefix = "pdehost_supply_";

// The text of an actionable reason's keyword (actionableReasons), in the
// user's language; "" for any other keyword.
QString reasonText(const std::string& keyword);

class PrinterStatusView : public QWidget {
 public:
  explicit PrinterStatusView(QWidget* parent = nullptr);
  // Shows the status; the view hides itself when there is nothing to show.
  void showStatus(const PrinterStatus& status);
  // What is shown, as JSON: {"message": "...", "reasons": [{"keyword": ...,
  // "text": ...}], "supplies": [{"name": ..., "level": N or null, "color":
  // "#RRGGBB" or "", "low": bool}], "shown": bool}; of the supplies the
  // first 32 are shown, six to a row.
  std::string report() const;

 private:
  PrinterStatus status_;
  std::vector<std::string> reasons_;
  QLabel* message_;
  QWidget* supplies_;
  QGridLayout* suppliesLayout_;
};

}  // namespace ZR_NS::host
