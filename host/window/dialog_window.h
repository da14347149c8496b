// The print dialog in a window: the printer pop-up with the queue's state,
// copies and pages, the panel pop-up that picks one pane (the host's
// Layout and Paper Handling, the plug-in's panels, Printer Features,
// Summary), the pane, the file, Save as Defaults, Reset, Cancel and Print.
#pragma once

#include <QDialog>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/panel_host.h"
#include "host/window/job_options_pane.h"
#include "host/window/panel_frame.h"
#include "host/window/preview_widget.h"
#include "host/window/printer_status_view.h"
#include "host/window/summary_pane.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace ZR_NS::host {

class DialogWindow : public QDialog {
 public:
  DialogWindow(PanelHost* panels, std::vector<PrinterChoice> printers, size_t preselected,
               std::optional<std::string> file);
  // The window without its printers yet: they come by setPrinters before
  // start(), so it can be built while the scheduler answers.
  DialogWindow(PanelHost* panels, std::optional<std::string> file);
  void setPrinters(std::vector<PrinterChoice> printers, size_t preselected);
  // Lets go of the printer list's worker, whose wait it cuts short.
  ~DialogWindow() override;
  // Opens the panels of the preselected printer; false with a message when
  // they cannot be opened.
  bool start(std::string* error);
  // The last job printed, 0 when none.
  int printedJob() const { return job_; }
  PanelFrame* frame() const { return frame_; }
  // What the window shows of the printer, as one line of JSON: the printer
  // pop-up's entries and the chosen one, the notice under it, the panel
  // pop-up's entries and the one shown, whether the Summary is offered, the
  // window's title and whether it is on screen, and what the printer tells
  // of itself (its message, the reasons the user can act on, its supplies).
  std::string windowReport() const;
  // What the window shows of the printer's status, as PrinterStatusView
  // reports it.
  std::string printerStatusReport() const { return statusView_->report(); }
  // Opens the printer pop-up's list, as a click on it does.
  void showPrinterList();
  // Asks the scheduler at that address for all its queues on a worker
  // thread, once the window has first been painted (or a step waits for the
  // list); meanwhile the pop-up says it is looking for printers. The
  // answer comes back as an event and fills the pop-up around the printer
  // that is open.
  void lookForPrinters(const SchedulerAddress& address);
  // True while that answer is awaited.
  bool lookingForPrinters() const {
    return listAddress_.has_value() || (worker_.joinable() && !listArrived_);
  }
  // Serves events until the answer is in (at most the scheduler's
  // time-outs); at once when nothing is awaited.
  void waitForPrinterList();
  JobOptionsPane* jobOptions() const { return jobOptions_; }
  PreviewWidget* preview() const { return preview_; }
  // Shows the pane at that position of the panel pop-up, as choosing it does.
  void showPane(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape and Cancel close the window as its close button does.
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class PaneKind { Layout, PaperHandling, Panel, PrinterFeatures, Summary };
  struct PaneEntry {
    PaneKind kind;
    size_t panel = 0;  // for a panel
  };

  bool openPrinter(size_t index, std::string* error);
  void choosePrinter(int index);
  void listPanes(bool hasPanels);
  void refreshSummary();
  // The preview follows the file, the sheet, the page range and the colour
  // settings the job would carry.
  void refreshPreview();
  void refreshFeatureConflicts();
  // The height the screen leaves a summary list beside the window's other parts.
  int summaryRoom() const;
  // Tab goes through the window as it reads: top to bottom, the pane's
  // controls after the pop-up that picks it.
  void orderFocus();
  // The mnemonic letters of the window's main part, outside the panes.
  QString mainMnemonics() const;
  // What the user should know of the printer: stopped, not accepting jobs,
  // only a file without a scheduler, no panel for its model.
  void showPrinterStatus(const PrinterChoice& printer, bool hasPanels);
  void chooseFile();
  // The panels' settings (when the printer has them) and the job options
  // become the queue's defaults in lpoptions.
  void saveDefaults();
  // Every control back to the queue's defaults, else the PPD's.
  void resetToDefaults();
  // True when no panel nor pane reports conflicting options, or the user
  // prints anyway.
  bool confirmConflicts();
  void print();
  // Starts the worker on the address lookForPrinters was given.
  void askForPrinters();
  // The worker's answer: the queues, or nothing when the scheduler did not
  // answer (the pop-up then keeps what it has).
  void fillPrinterList(std::vector<Destination> dests, bool answered);
  // Asks for the list again after a job was refused because the open
  // queue is gone from the scheduler; the answer drops it and opens the
  // first printer left.
  void refreshPrinterListWithoutGoneQueue();

  PanelHost* panels_;
  std::vector<PrinterChoice> printers_;
  size_t preselected_ = 0;
  std::vector<platform::View*> views_;  // per panel, as panelView answered
  std::vector<PaneEntry> panes_;        // the panel pop-up's entries
  int shown_ = -1;
  int job_ = 0;
  bool summaryPending_ = false;
  bool closing_ = false;
  QComboBox* printerPopup_;
  QLabel* printerStatus_;
  PrinterStatusView* statusView_;
  QComboBox* panelPopup_;
  QStackedWidget* stack_;
  PanelFrame* frame_;
  SummaryPane* summary_;
  QLineEdit* file_;
  JobOptionsPane* jobOptions_;
  QPushButton* chooseButton_;
  QPushButton* saveDefaults_;
  QPushButton* reset_;
  QPushButton* cancel_;
  QPushButton* print_;
  std::thread worker_;
  std::atomic<bool> stopWorker_{false};
  bool listArrived_ = false;
  bool dropGoneQueue_ = false;                   // for the list being asked for
  std::optional<SchedulerAddress> listAddress_;  // until the worker starts
  bool painted_ = false;
  PreviewWidget* preview_;
};

}  // namespace ZR_NS::host
