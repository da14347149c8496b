// The print dialog in a window: the printer pop-up with the queue's state,
// the panel pop-up, the panel's view, the summary (the dialog's details),
// the job options, the file, Print and Cancel.
#pragma once

#include <QWidget>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "job_options_pane.h"
#include "panel_frame.h"
#include "panel_host.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ZR_NS::host {

class DialogWindow : public QWidget {
 public:
  DialogWindow(PanelHost* panels, std::vector<PrinterChoice> printers, size_t preselected,
               std::optional<std::string> file);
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
  // pop-up's entries (none without the panel) and whether the summary is
  // shown.
  std::string windowReport() const;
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool openPrinter(size_t index, std::string* error);
  void choosePrinter(int index);
  void showPanel(int index);
  void refreshSummary();
  // Makes the summary tall enough for all its lines (within the screen).
  void fitSummary();
  // What the user should know of the printer: stopped, not accepting jobs,
  // only a file without a scheduler, no panel for its model.
  void showPrinterStatus(const PrinterChoice& printer, bool hasPanels);
  void chooseFile();
  // The panels' settings become the queue's defaults in lpoptions.
  void saveDefaults();
  // Every panel control back to the queue's defaults, else the PPD's.
  void resetToDefaults();
  // True when no panel reports conflicting options, or the user prints anyway.
  bool confirmConflicts();
  void print();
  // Starts the worker on the address lookForPrinters was given.
  void askForPrinters();
  // The worker's answer: the queues, or nothing when the scheduler did not
  // answer (the pop-up then keeps what it has).
  void fillPrinterList(std::vector<Destination> dests, bool answered);

  PanelHost* panels_;
  std::vector<PrinterChoice> printers_;
  size_t preselected_;
  std::vector<platform::View*> views_;  // per panel, as panelView answered
  int shown_ = -1;
  int job_ = 0;
  bool summaryPending_ = false;
  QComboBox* printerPopup_;
  QLabel* printerStatus_;
  QLabel* panelLabel_;
  QComboBox* panelPopup_;
  PanelFrame* frame_;
  QTreeWidget* summary_;
  QLineEdit* file_;
  JobOptionsPane* jobOptions_;
  QPushButton* saveDefaults_;
  std::thread worker_;
  std::atomic<bool> stopWorker_{false};
  bool listArrived_ = false;
  std::optional<SchedulerAddress> listAddress_;  // until the worker starts
  bool painted_ = false;
};

}  // namespace ZR_NS::host
