// The dialog's own job options: copies and pages on the main part of the
// window, and the host's panes (Layout, Paper Handling, Printer Features)
// that the panel pop-up shows beside the plug-in's panels. They are named
// controls that scripts reach like the panel's outlets, and they travel
// with every job, with or without the panel.
#pragma once

#include <cups/ppd.h>

#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/cups/cups_printers.h"
#include "host/cups/job_file.h"
#include "host/panel_host.h"
#include "host/script/outlets.h"
#include "host/window/layout_pane.h"
#include "host/window/paper_handling_pane.h"
#include "host/window/printer_features_pane.h"

class QLineEdit;
class QSpinBox;

namespace ZR_NS::host {

// The outlets of the main part (kJobOptionsRootName, itself no outlet).
inline constexpr const char* kCopiesOutlet = "dialog_copies";
inline constexpr const char* kPagesOutlet = "dialog_pages";

// The standard job options the main part sets.
inline constexpr const char* kCopiesOption = "copies";
inline constexpr const char* kPageRangesOption = "page-ranges";

class JobOptionsPane : public QWidget {
 public:
  // The panes are made with it and are its children until a window puts
  // them in its own place.
  explicit JobOptionsPane(QWidget* parent = nullptr);

  // Offers what the printer has: paper sizes and two-sided printing from
  // its PPD's PageSize and Duplex options, else from the queue's
  // media-supported and sides-supported; neither for a printer with none.
  // Printer Features get every PPD option not among the panels' keywords
  // nor the host's own. The rest starts over for every printer.
  // The queue's options and capabilities come from `fetched` when given
  // (asked ahead), else from the scheduler now; `queue` may name one of its
  // instances ("Q/INSTANCE"), whose saved options are its own.
  void configure(ppd_file_t* ppd, const std::optional<std::string>& queue,
                 const std::set<std::string>& panelKeywords = {},
                 const QueueAnswers* fetched = nullptr);

  // The kind of the file to print: the pages of a file that is no PDF can
  // be chosen only with one page per sheet (the printer would count its
  // sheets), so the page range, odd or even pages and reverse order are
  // disabled with the reason otherwise.
  void setFileKind(PrintFileKind kind);

  // The job options of the current choices of the main part and every pane:
  // copies, page-ranges (not for all pages), the Layout and Paper Handling
  // options and the Printer Features' Keyword=Choice. False with a message
  // when the page range is not valid.
  bool jobOptions(JobOptions* out, std::string* error) const;

  // What Save as Defaults stores in lpoptions: paper size, orientation,
  // two-sided, pages per sheet and their order, collate and the Printer
  // Features' choices (copies, pages, odd or even pages, reverse order and
  // scaling are the one job's, see printer_defaults.h). The names the store
  // reads back are defaultNames().
  JobOptions defaultOptions() const;
  std::vector<std::string> defaultNames() const;
  // Every control back to the printer's defaults: the PPD's (or the
  // queue's), then the queue's saved options in lpoptions over them.
  void resetToDefaults();

  // Where the options of the panels come from, for the Printer Features'
  // conflicts; they are worked out again after every change of a pane's
  // control and on refreshConflicts().
  void setPanelOptions(std::function<JobOptions()> panelOptions);
  void refreshConflicts();

  LayoutPane* layoutPane() const { return layout_; }
  PaperHandlingPane* paperHandlingPane() const { return paperHandling_; }
  PrinterFeaturesPane* printerFeaturesPane() const { return features_; }
  // The three panes, in the panel pop-up's order.
  std::vector<QWidget*> panes() const { return {layout_, paperHandling_, features_}; }
  QSpinBox* copies() const { return copies_; }
  QLineEdit* pages() const { return pages_; }

 private:
  void pagesEdited();
  void updatePageChoice();
  bool pageChoiceAllowed() const;
  void watchChoices();
  void applyDefaults(const JobOptions& saved);

  QSpinBox* copies_;
  QLineEdit* pages_;
  LayoutPane* layout_;
  PaperHandlingPane* paperHandling_;
  PrinterFeaturesPane* features_;
  std::function<JobOptions()> panelOptions_;
  ppd_file_t* ppd_ = nullptr;
  std::optional<std::string> queue_;
  std::set<std::string> panelKeywords_;
  bool configuring_ = false;
  PrintFileKind fileKind_ = PrintFileKind::Pdf;
};

// The PPD keywords the host's own panes bind.
const std::set<std::string>& hostBoundKeywords();

// The PPD keywords the open panels bind (their supportedPPDOptionKeys).
std::set<std::string> panelKeywords(PanelHost& panels);

}  // namespace ZR_NS::host
