// The Paper Handling pane: collated copies, reverse order, odd or even
// pages only (manual two-sided printing on a printer without a duplexer),
// scaling to the paper, the paper size, the PPD's paper type, source and
// output bin, and in its Advanced part the job's priority and hold.
#pragma once

#include <cups/ppd.h>

#include <QWidget>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/cups/cups_printers.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

namespace ZR_NS::host {

inline constexpr const char* kCollateOutlet = "dialog_collate";
inline constexpr const char* kReverseOutlet = "dialog_reverse";
inline constexpr const char* kPageSetOutlet = "dialog_pageSet";
inline constexpr const char* kFitToPageOutlet = "dialog_fitToPage";
inline constexpr const char* kPaperSizeOutlet = "dialog_paperSize";

inline constexpr const char* kCollateKeyword = "Collate";
inline constexpr const char* kDocumentHandlingOption = "multiple-document-handling";
inline constexpr const char* kOutputOrderOption = "outputorder";
inline constexpr const char* kOutputOrderKeyword = "OutputOrder";
inline constexpr const char* kPageSetOption = "page-set";
inline constexpr const char* kFitToPageOption = "fit-to-page";
inline constexpr const char* kPageSizeKeyword = "PageSize";
inline constexpr const char* kPageRegionKeyword = "PageRegion";
inline constexpr const char* kMediaOption = "media";
inline constexpr const char* kMediaTypeKeyword = "MediaType";
inline constexpr const char* kInputSlotKeyword = "InputSlot";
inline constexpr const char* kOutputBinKeyword = "OutputBin";

inline constexpr const char* kJobPriorityOutlet = "dialog_jobPriority";
inline constexpr const char* kHoldOutlet = "dialog_holdUntil";
inline constexpr const char* kHoldTimeOutlet = "dialog_holdTime";
inline constexpr const char* kJobPriorityOption = "job-priority";
inline constexpr const char* kHoldUntilOption = "job-hold-until";

class PaperHandlingPane : public QWidget {
 public:
  explicit PaperHandlingPane(QWidget* parent = nullptr);
  // Paper sizes from the PPD's PageSize, else the queue's media-supported
  // (caps may be null); collate and output order start at the PPD's
  // defaults where it has them.
  // The PPD's MediaType, InputSlot and OutputBin get pop-ups here unless a
  // panel binds them (panelKeywords).
  void configure(ppd_file_t* ppd, const QueueCapabilities* caps,
                 const std::set<std::string>& panelKeywords = {});
  // False with a message when the hold time is not a time of day.
  bool addJobOptions(JobOptions* out, std::string* error) const;
  // The choices a saved default sets back (an unknown value is left alone).
  void applyDefaults(const JobOptions& saved);
  const std::string& paperOption() const { return paperOption_; }
  const std::string& collateOption() const { return collateOption_; }
  // The PPD options shown here, with their pop-ups (named as Printer
  // Features name theirs), in order.
  const std::vector<std::pair<std::string, QComboBox*>>& ppdPopups() const { return ppdPopups_; }
  // Reverse order and odd or even pages, for a file whose pages the
  // printer would count otherwise: one not allowed is disabled with the
  // reason and goes as normal order, all pages.
  void allowReverse(bool allowed, const QString& why);
  void allowPageSet(bool allowed, const QString& why);

 private:
  QCheckBox* collate_;
  QCheckBox* reverse_;
  QComboBox* pageSet_;
  QCheckBox* fitToPage_;
  QComboBox* paper_;
  QFormLayout* form_;
  QSpinBox* priority_;
  QComboBox* hold_;
  QLineEdit* holdTime_;
  std::vector<std::pair<std::string, QComboBox*>> ppdPopups_;
  std::string paperOption_;    // the option the paper choice goes as, or ""
  std::string collateOption_;  // Collate when the PPD has it
  bool reverseAllowed_ = true;
  bool pageSetAllowed_ = true;
};

}  // namespace ZR_NS::host
