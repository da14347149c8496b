// The Layout pane: how the pages are laid on the sheet (pages per sheet and
// their order), two-sided printing and orientation.
#pragma once

#include <cups/ppd.h>

#include <QWidget>
#include <string>

#include "host/cups/cups_printers.h"

class QComboBox;

namespace ZR_NS::host {

inline constexpr const char* kNumberUpOutlet = "dialog_numberUp";
inline constexpr const char* kNumberUpLayoutOutlet = "dialog_numberUpLayout";
inline constexpr const char* kDuplexOutlet = "dialog_duplex";
inline constexpr const char* kOrientationOutlet = "dialog_orientation";

inline constexpr const char* kNumberUpOption = "number-up";
inline constexpr const char* kNumberUpLayoutOption = "number-up-layout";
inline constexpr const char* kOrientationOption = "orientation-requested";
inline constexpr const char* kDuplexKeyword = "Duplex";
inline constexpr const char* kSidesOption = "sides";

class LayoutPane : public QWidget {
 public:
  explicit LayoutPane(QWidget* parent = nullptr);
  // Two-sided printing as the PPD's Duplex, else the queue's
  // sides-supported allows (caps may be null); the rest starts over.
  void configure(ppd_file_t* ppd, const QueueCapabilities* caps);
  void addJobOptions(JobOptions* out) const;
  // The choices a saved default sets back (an unknown value is left alone).
  void applyDefaults(const JobOptions& saved);
  // The option two-sided printing goes as, "" when only one-sided is possible.
  const std::string& sidesOption() const { return sidesOption_; }
  // The pages per sheet chosen.
  int numberUp() const;
  QComboBox* numberUpBox() const { return numberUp_; }

 private:
  QComboBox* numberUp_;
  QComboBox* order_;
  QComboBox* duplex_;
  QComboBox* orientation_;
  std::string sidesOption_;
};

}  // namespace ZR_NS::host
