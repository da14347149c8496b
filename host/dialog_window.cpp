/*
 * Builds the print window and keeps its widgets in step with the panel host, which has one printer
 * open at a time. Opening a printer, at the start or from the pop-up, drops the old views, takes
 * the new panels from the host, embeds their views and shows the first. Clicks and keys schedule a
 * rebuild of the summary; Print gathers the file, the answer on conflicts and the job options
 * before it sends the job. The full printer list is fetched on a worker thread and merged in on
 * the window's own. An index into printers_ is also that printer's row in the pop-up.
 */
#include "dialog_window.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>
#include <utility>

#include "conflict_warning.h"
#include "host_texts.h"
#include "job_options_pane.h"
#include "json_text.h"
#include "platform/qt_text.h"
#include "platform/widgets.h"
#include "print_job.h"
#include "printer_choices.h"
#include "printer_defaults.h"

namespace ZR_NS::host {

namespace {

using platform::toQt;

constexpr int kSummaryMinimumWidth = 380;
// Of the screen's height, what the summary may take to show all its lines.
constexpr double kSummaryScreenShare = 0.7;

// Returns the same pointer, so a widget can be named within the expression that creates it and
// keeps its own type.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

// Only builds and connects the widgets; no printer is open until start() is called. Widgets are
// created without a parent and get this window as theirs, and so their owner, through the layouts.
DialogWindow::DialogWindow(PanelHost* panels, std::vector<PrinterChoice> printers,
                           size_t preselected, std::optional<std::string> file)
    : panels_(panels), printers_(std::move(printers)), preselected_(preselected) {
  setObjectName("pdehost_dialog");
  printerPopup_ = named(new QComboBox, "pdehost_printerPopup");
  for (const auto& p : printers_) printerPopup_->addItem(toQt(p.label));
  printerStatus_ = named(new QLabel, "pdehost_printerStatus");
  printerStatus_->setWordWrap(true);
  panelLabel_ = named(new QLabel(hostText(HostText::PanelLabel)), "pdehost_panelLabel");
  panelPopup_ = named(new QComboBox, "pdehost_panelPopup");
  frame_ = new PanelFrame;
  summary_ = named(new QTreeWidget, "pdehost_summary");
  summary_->setColumnCount(2);
  summary_->setHeaderLabels({hostText(HostText::SummarySetting), hostText(HostText::SummaryValue)});
  summary_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  summary_->setMinimumWidth(kSummaryMinimumWidth);
  file_ = named(new QLineEdit, "pdehost_file");
  if (file) file_->setText(toQt(*file));
  auto* choose = named(new QPushButton(hostText(HostText::ChooseFile)), "pdehost_chooseFile");
  jobOptions_ = new JobOptionsPane;
  saveDefaults_ = named(new QPushButton(hostText(HostText::SaveDefaults)), "pdehost_saveDefaults");
  auto* reset = named(new QPushButton(hostText(HostText::Reset)), "pdehost_reset");
  auto* cancel = named(new QPushButton(hostText(HostText::Cancel)), "pdehost_cancel");
  auto* printButton = named(new QPushButton(hostText(HostText::Print)), "pdehost_print");
  printButton->setDefault(true);

  auto* top = new QFormLayout;
  top->addRow(named(new QLabel(hostText(HostText::PrinterLabel)), "pdehost_printerLabel"),
              printerPopup_);
  top->addRow(QString(), printerStatus_);
  top->addRow(panelLabel_, panelPopup_);
  auto* middle = new QHBoxLayout;
  middle->addWidget(frame_, 1);
  middle->addWidget(summary_);
  auto* job = new QHBoxLayout;
  job->addWidget(named(new QLabel(hostText(HostText::FileLabel)), "pdehost_fileLabel"));
  job->addWidget(file_, 1);
  job->addWidget(choose);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(saveDefaults_);
  buttons->addWidget(reset);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(printButton);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(middle, 1);
  all->addWidget(jobOptions_);
  all->addLayout(job);
  all->addLayout(buttons);

  // activated comes only from a user's choice, not from setCurrentIndex, so the code can move
  // either pop-up without opening a printer or showing a panel a second time.
  connect(printerPopup_, &QComboBox::activated, this, [this](int i) { choosePrinter(i); });
  connect(panelPopup_, &QComboBox::activated, this, [this](int i) { showPanel(i); });
  connect(choose, &QPushButton::clicked, this, [this] { chooseFile(); });
  connect(saveDefaults_, &QPushButton::clicked, this, [this] { saveDefaults(); });
  connect(reset, &QPushButton::clicked, this, [this] { resetToDefaults(); });
  connect(cancel, &QPushButton::clicked, this, [this] { close(); });
  connect(printButton, &QPushButton::clicked, this, [this] { print(); });
  // Any click or key may change a value the summary shows.
  qApp->installEventFilter(this);
  // So may a change that comes without either (an assistive tool's, a
  // script's): the summary follows every change the panel acted on.
  platform::observeUserChanges(this, [this] { refreshSummary(); });
}

// The worker uses this object and stopWorker_, so it has to end before the members go; destroying
// a thread that is still joinable would also terminate the program.
DialogWindow::~DialogWindow() {
  stopWorker_ = true;
  if (worker_.joinable()) worker_.join();
}

// Setting the index emits no activated signal, so the printer is opened by an explicit call.
bool DialogWindow::start(std::string* error) {
  printerPopup_->setCurrentIndex(int(preselected_));
  return openPrinter(preselected_, error);
}

// False leaves the window without panels, with an empty summary and the status of the printer that
// failed. True with no panels is a success too: such a printer prints without them.
bool DialogWindow::openPrinter(size_t index, std::string* error) {
  // These views came from the previous printer's panels, so they are forgotten before the host
  // opens another one.
  views_.clear();
  shown_ = -1;
  panelPopup_->clear();
  // A copy, so the completed device URI goes to the host while the entry in printers_ stays as it
  // was. An index out of range throws.
  PrinterChoice printer = printers_.at(index);
  completeDeviceURI(&printer);
  // Only a CUPS queue has defaults to save.
  saveDefaults_->setEnabled(printer.queue.has_value());
  if (!panels_->open(printer, error)) {
    summary_->clear();
    showPrinterStatus(printer, false);
    return false;
  }
  jobOptions_->configure(panels_->ppd(), printer.queue);
  // A printer of another model prints without the panel: no panel to pick.
  const bool hasPanels = !panels_->panels().empty();
  panelLabel_->setVisible(hasPanels);
  panelPopup_->setVisible(hasPanels);
  // Without a panel there is nothing to sum up.
  summary_->setVisible(hasPanels);
  showPrinterStatus(printer, hasPanels);
  if (!hasPanels) {
    setWindowTitle(hostText(HostText::PrintMessageTitle));
    refreshSummary();
    return true;
  }
  // Host order: the view (embedded at once), then restore on creation.
  for (const auto& panel : panels_->panels()) {
    // The pop-up's row, the entry in views_ and the host's panel index must stay equal, as
    // showPanel uses one number for all three.
    panelPopup_->addItem(toQt(panel->panelName()));
    platform::View* view = panel->panelView();
    views_.push_back(view);
    frame_->embed(view);
    // A panel that cannot restore its values is still offered; its message is dropped.
    std::string ignored;
    panel->restoreValuesAndReturnError(&ignored);
  }
  showPanel(0);
  return true;
}

void DialogWindow::choosePrinter(int index) {
  // Also turns down the row that says printers are being looked for, which has no entry in
  // printers_: with one printer that row is 1, and 1 >= 1 returns.
  if (index < 0 || size_t(index) >= printers_.size()) return;
  std::string error;
  if (!openPrinter(size_t(index), &error)) {
    QMessageBox::warning(this, hostText(HostText::PrinterMessageTitle), toQt(error));
  }
}

// Serves both the user's choice and openPrinter, hence the pop-up is set here as well. The view is
// embedded before the panel hears willShow, and the summary is read after that.
void DialogWindow::showPanel(int index) {
  platform::PDEPanel* panel = panels_->panel(size_t(index));
  if (!panel) return;
  shown_ = index;
  panelPopup_->setCurrentIndex(index);
  setWindowTitle(toQt(panel->panelName()));
  frame_->embed(views_[size_t(index)]);
  panel->willShow();
  refreshSummary();
}

void DialogWindow::refreshSummary() {
  // Cleared first, so that input arriving from here on can schedule the next rebuild.
  summaryPending_ = false;
  summary_->clear();
  for (const auto& panel : panels_->panels()) {
    platform::ValueRef info = panel->summaryInfo();
    auto* top = new QTreeWidgetItem(summary_, {toQt(panel->panelName())});
    // The summary is a dictionary; the list under this key gives the names to show and their
    // order. A panel without a summary or without that list keeps just its heading.
    platform::ValueRef order = info ? info->get(platform::kSummaryDisplayOrderKey) : nullptr;
    if (!order) continue;
    for (const auto& name : order->items()) {
      if (!name) continue;
      platform::ValueRef value = info->get(name->stringValue());
      // The parent item owns the new one, so the pointer needs no keeping. A name without a value
      // gets an empty second column.
      new QTreeWidgetItem(top,
                          {toQt(name->stringValue()), toQt(value ? value->stringValue() : "")});
    }
  }
  summary_->expandAll();
  fitSummary();
}

// Adds up header, rows, frame and half a row to spare. With a header of 24, 10 rows of 20 and a
// frame of 1 that is 24 + 200 + 2 + 10 = 236; a screen with 1000 available caps it at 700.
void DialogWindow::fitSummary() {
  int rows = 0;
  for (QTreeWidgetItemIterator it(summary_); *it; ++it) ++rows;
  // The size hint is -1 when the tree has no rows, so the font's height is the least a row counts.
  const int rowHeight = std::max(summary_->sizeHintForRow(0), summary_->fontMetrics().height());
  int height = summary_->header()->sizeHint().height() + rows * rowHeight +
               2 * summary_->frameWidth() + rowHeight / 2;
  if (QScreen* screen = this->screen()) {
    height = std::min(height, int(screen->availableGeometry().height() * kSummaryScreenShare));
  }
  // The layout grows the window to the summary's minimum when it needs to.
  summary_->setMinimumHeight(height);
}

void DialogWindow::showPrinterStatus(const PrinterChoice& printer, bool hasPanels) {
  const QString queue = toQt(printer.jobQueue());
  QStringList lines;
  // The notice on a missing scheduler takes the place of the stopped one, but a queue can be both
  // stopped and rejecting jobs and then gets two lines.
  if (printer.missingScheduler) {
    lines << hostText(HostText::FileOnlyNotice, toQt(*printer.missingScheduler));
  } else if (printer.queue && printer.state == QueueState::Stopped) {
    lines << hostText(HostText::StoppedNotice, queue);
  }
  if (printer.queue && !printer.accepting) lines << hostText(HostText::RejectingNotice, queue);
  // After a failed open hasPanels is false as well, so the notice also requires an open printer.
  if (panels_->isOpen() && !hasPanels) lines << hostText(HostText::NoPanelNotice);
  printerStatus_->setText(lines.join(QLatin1Char('\n')));
  printerStatus_->setVisible(!lines.isEmpty());
}

std::string DialogWindow::windowReport() const {
  std::vector<std::string> printers, panels;
  for (int i = 0; i < printerPopup_->count(); ++i) {
    printers.push_back(platform::fromQt(printerPopup_->itemText(i)));
  }
  for (int i = 0; i < panelPopup_->count(); ++i) {
    panels.push_back(platform::fromQt(panelPopup_->itemText(i)));
  }
  // isHidden tells whether the label itself was hidden; isVisible would also be false while the
  // window is not on screen.
  const bool noticeShown = !printerStatus_->isHidden();
  return JsonObject()
      .add("printers", jsonStringArray(printers))
      .add("printer", jsonInt(printerPopup_->currentIndex()))
      .add("notice", jsonString(noticeShown ? platform::fromQt(printerStatus_->text()) : ""))
      .add("panels", jsonStringArray(panels))
      .add("panel", jsonInt(shown_))
      .add("summary", jsonBool(!summary_->isHidden()))
      .str();
}

void DialogWindow::showPrinterList() {
  printerPopup_->showPopup();
}

void DialogWindow::lookForPrinters(const SchedulerAddress& address) {
  // One lookup per window: the thread is joined only in the destructor, so it stays joinable after
  // its answer has arrived.
  if (worker_.joinable() || listAddress_) return;
  printerPopup_->addItem(hostText(HostText::LookingForPrinters));
  if (auto* model = qobject_cast<QStandardItemModel*>(printerPopup_->model())) {
    // Disabled, so the user cannot pick it. It is the last row, which fillPrinterList relies on
    // when it takes it away.
    model->item(printerPopup_->count() - 1)->setEnabled(false);
  }
  listAddress_ = address;
  // The question waits for the window's first paint, which it never delays.
  if (painted_) askForPrinters();
}

void DialogWindow::askForPrinters() {
  if (!listAddress_) return;
  // Taking the address out makes a second call return early, such as the one from the first paint
  // after waitForPrinterList has already started the worker. Assigning to a joinable thread would
  // terminate the program.
  const SchedulerAddress address = *std::exchange(listAddress_, std::nullopt);
  // The worker touches no Qt object: it hands plain values to an event the
  // window's own thread runs (dropped if the window is gone by then).
  worker_ = std::thread([this, address] {
    SchedulerConnection scheduler(address, &stopWorker_);
    std::vector<Destination> dests;
    const bool answered = listDestinations(scheduler, &dests);
    // Once the flag is set the window is being destroyed, so there is nobody to answer.
    if (stopWorker_) return;
    QMetaObject::invokeMethod(
        this,
        [this, dests = std::move(dests), answered]() mutable {
          fillPrinterList(std::move(dests), answered);
        },
        Qt::QueuedConnection);
  });
}

// Starts the worker even if the window has not been painted. A nested event loop is needed, since
// the answer is itself an event on this thread; blocking here would keep it from ever arriving.
void DialogWindow::waitForPrinterList() {
  if (!lookingForPrinters()) return;
  askForPrinters();
  QEventLoop wait;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &wait, [this, &wait] {
    if (!lookingForPrinters()) wait.quit();
  });
  // Looks every 10 ms whether the answer is in.
  poll.start(10);
  wait.exec();
}

// Merges the queues into the list without reopening anything. With a command-line printer and open
// queue B, and an answer of A, B, C, the list becomes command-line, A, B, C and the current row is
// 2.
void DialogWindow::fillPrinterList(std::vector<Destination> dests, bool answered) {
  // Set for a failed lookup too, or waitForPrinterList would not end.
  listArrived_ = true;
  if (!answered) {
    // The printer that is open stays the only queue offered.
    printerPopup_->removeItem(printerPopup_->count() - 1);
    return;
  }
  const std::optional<std::string> openQueue =
      panels_->isOpen() ? panels_->printer().queue : std::nullopt;
  const int shownIndex = printerPopup_->currentIndex();
  // Points into printers_, so it may be used only until that list is replaced below.
  const PrinterChoice* shown = shownIndex >= 0 && size_t(shownIndex) < printers_.size()
                                   ? &printers_[size_t(shownIndex)]
                                   : nullptr;
  std::vector<PrinterChoice> all;
  std::optional<size_t> current;
  // The command-line printer keeps its place at the head.
  for (const PrinterChoice& p : printers_) {
    // Queues are taken from the answer instead, so none appears twice.
    if (p.queue) continue;
    // Compares addresses, which works because p is a reference into printers_.
    if (shown == &p) current = all.size();
    all.push_back(p);
  }
  for (const Destination& dest : dests) {
    const std::string& queue = dest.name;
    if (openQueue && *openQueue == queue) {
      current = all.size();
      all.push_back(*shown);  // as it was opened
    } else {
      all.push_back(queuePrinter(dest));
    }
  }
  // A queue that is open but gone from the list stays offered.
  if (!current && shown) {
    current = all.size();
    all.push_back(*shown);
  }
  printers_ = std::move(all);
  QStringList labels;
  for (const auto& p : printers_) labels << toQt(p.label);
  printerPopup_->clear();
  printerPopup_->addItems(labels);
  // Selects the row by code, which does not trigger choosePrinter.
  printerPopup_->setCurrentIndex(current ? int(*current) : 0);
}

// Installed on the application, so it sees the events of every object, before their receivers do.
// It only takes note and lets each event through.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Paint && watched == this && !painted_) {
    painted_ = true;
    // Runs from the event loop, after this paint has been handled.
    QTimer::singleShot(0, this, [this] { askForPrinters(); });
  }
  // The rebuild is put off until the control has acted on the event, and one pending rebuild
  // covers a whole burst. Objects that are not widgets, such as native windows, are passed over.
  if ((type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) && !summaryPending_ &&
      watched->isWidgetType()) {
    summaryPending_ = true;
    QTimer::singleShot(0, this, [this] { refreshSummary(); });
  }
  return QWidget::eventFilter(watched, event);
}

void DialogWindow::chooseFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, hostText(HostText::FileDialogTitle), file_->text());
  // Cancelling gives an empty path and keeps the file chosen before.
  if (!path.isEmpty()) file_->setText(path);
}

void DialogWindow::saveDefaults() {
  std::string error;
  if (!saveQueueDefaults(*panels_, &error)) {
    QMessageBox::warning(this, hostText(HostText::SaveDefaults), toQt(error));
  }
}

void DialogWindow::resetToDefaults() {
  std::string error;
  if (!resetToQueueDefaults(*panels_, &error)) {
    QMessageBox::warning(this, hostText(HostText::Reset), toQt(error));
  }
  // Done after a failure too, so the summary shows what the panels hold now.
  refreshSummary();
}

// No is the default button, so pressing Enter does not print with conflicts.
bool DialogWindow::confirmConflicts() {
  std::vector<QWidget*> views;
  for (platform::View* view : views_) views.push_back(view ? view->widget() : nullptr);
  const std::string warning = conflictWarning(panelConflicts(views));
  if (warning.empty()) return true;
  return QMessageBox::question(this, hostText(HostText::PrintMessageTitle),
                               toQt(warning) + " " + hostText(HostText::PrintAnyway),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

// Each early return leaves the window open, so the user can correct the input and print again.
void DialogWindow::print() {
  if (file_->text().isEmpty()) chooseFile();
  // Still empty means the file dialog was cancelled, so nothing is printed and no message appears.
  if (file_->text().isEmpty()) return;
  if (!confirmConflicts()) return;
  PrintOutcome outcome;
  std::string error;
  const std::string file = platform::fromQt(file_->text());
  JobOptions options;
  // If the job options fail, nothing is sent and error keeps their message.
  if (!jobOptions_->jobOptions(&options, &error) ||
      !printWithPanels(*panels_, file, options, &outcome, &error)) {
    QMessageBox::warning(this, hostText(HostText::PrintMessageTitle), toQt(error));
    return;
  }
  job_ = outcome.job;
  std::cout << "printed " << file << " on " << panels_->printer().jobQueue() << " as job " << job_;
  if (!outcome.notice.empty()) std::cout << " (" << outcome.notice << ")";
  std::cout << std::endl;
  // Reached only after a successful print; printedJob() still gives the id afterwards.
  close();
}

}  // namespace ZR_NS::host
