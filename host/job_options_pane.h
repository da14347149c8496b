// The dialog's own job options, below the panel: copies, pages, paper size,
// two-sided printing and orientation. They are named controls that scripts
// reach like the panel's outlets, and they travel with every job, with or
// without the panel.
#pragma once

#include <cups/ppd.h>

#include <QWidget>
#include <optional>
#include <string>

#include "cups_printers.h"
#include "outlets.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace ZR_NS::host {

// The outlets of the pane (kJobOptionsRootName, itself no outlet).
inline constexpr const char* kCopiesOutlet = "dialog_copies";
inline constexpr const char* kPagesOutlet = "dialog_pages";
inline constexpr const char* kPaperSizeOutlet = "dialog_paperSize";
inline constexpr const char* kDuplexOutlet = "dialog_duplex";
inline constexpr const char* kOrientationOutlet = "dialog_orientation";

// The standard job options the pane sets.
inline constexpr const char* kCopiesOption = "copies";
inline constexpr const char* kPageRangesOption = "page-ranges";
inline constexpr const char* kOrientationOption = "orientation-requested";
inline constexpr const char* kPageSizeKeyword = "PageSize";
inline constexpr const char* kMediaOption = "media";
inline constexpr const char* kDuplexKeyword = "Duplex";
inline constexpr const char* kSidesOption = "sides";

class JobOptionsPane : public QWidget {
 public:
  explicit JobOptionsPane(QWidget* parent = nullptr);

  // Offers what the printer has: paper sizes and two-sided printing from
  // its PPD's PageSize and Duplex options, else from the queue's
  // media-supported and sides-supported; neither for a printer with none.
  // Copies, pages and orientation start over for every printer.
  void configure(ppd_file_t* ppd, const std::optional<std::string>& queue);

  // The job options of the current choices: copies, page-ranges (not for
  // all pages), orientation-requested, and PageSize/media and Duplex/sides
  // where offered. False with a message when the page range is not valid.
  bool jobOptions(JobOptions* out, std::string* error) const;

 private:
  void pagesEdited();

  QSpinBox* copies_;
  QLineEdit* pages_;
  QComboBox* paper_;
  QComboBox* duplex_;
  QComboBox* orientation_;
  std::string paperOption_;  // the option the paper choice goes as, or ""
  std::string sidesOption_;  // the option the two-sided choice goes as, or ""
};

// Sets the option, replacing an earlier value of the same name.
void setJobOption(JobOptions* options, const std::string& name, const std::string& value);

}  // namespace ZR_NS::host
