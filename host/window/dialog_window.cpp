/*
 * Builds and runs the print dialog: one window that opens a printer's panels, shows one pane at a
 * time, keeps a summary and a sheet preview in step with the controls, and sends the job. start
 * and choosePrinter both go through openPrinter, which fills views_ and panes_; showPane and
 * refreshSummary then read panes_. User input reaches the refresh methods by signals, by an
 * application-wide event filter and by observeUserChanges. The queue list is fetched on a worker
 * thread after the first paint and comes back to the window's thread as a queued call. setPrinters
 * has to run before start, and listAddress_, worker_ and listArrived_ together tell how far the
 * question has got.
 */
#include "host/window/dialog_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "host/cups/job_options.h"
#include "host/cups/print_job.h"
#include "host/cups/printer_choices.h"
#include "host/cups/printer_defaults.h"
#include "host/host_texts.h"
#include "host/script/json_text.h"
#include "host/window/conflict_warning.h"
#include "host/window/layout_pane.h"
#include "host/window/pane_widgets.h"
#include "host/window/preview_colors.h"
#include "host/window/preview_sheet.h"
#include "host/window/problem_message.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::host {

namespace {

using platform::toQt;

// A summary list is never less tall than this, however small the screen.
constexpr int kLeastSummaryHeight = 120;

// True when the scheduler answers and no longer knows the queue.
bool queueIsGone(const std::string& queue) {
  // The lookup comes first and isOpen after it, so a lookup that found nothing because the
  // connection failed does not count as a missing queue.
  SchedulerConnection& scheduler = threadScheduler();
  return !destinationNamed(scheduler, queue) && scheduler.isOpen();
}

// The focusable widgets inside root, in the order of its window's focus chain.
std::vector<QWidget*> focusChainWithin(QWidget* root) {
  // The focus chain is a ring through the whole window, so the walk starts at the window and ends
  // when it comes round to it again.
  std::vector<QWidget*> out;
  QWidget* start = root->window();
  QWidget* w = start;
  do {
    w = w->nextInFocusChain();
    // Qt::StrongFocus contains the TabFocus bit and passes this test; a widget with Qt::ClickFocus
    // or Qt::NoFocus is left out. root needs its own test because it is not one of the widgets
    // inside itself.
    if (w != root && root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) out.push_back(w);
  } while (w && w != start);
  return out;
}

// The device URI schemes of the printers the Color Options panel asks for
// their own colour profiles (LPD and Bonjour printers).
constexpr const char* kAskedSchemes[] = {"lpd://", "dnssd://", "mdns://"};

bool panelAsksThePrinter(const PrinterChoice& printer, bool hasPanels) {
  if (!hasPanels || !printer.deviceURI) return false;
  return std::any_of(std::begin(kAskedSchemes), std::end(kAskedSchemes),
                     [&](const char* scheme) { return printer.deviceURI->starts_with(scheme); });
}

}  // namespace

// The other constructor builds the whole window first, because setPrinters fills printerPopup_,
// which has to exist by then.
DialogWindow::DialogWindow(PanelHost* panels, std::vector<PrinterChoice> printers,
                           size_t preselected, std::optional<std::string> file)
    : DialogWindow(panels, std::move(file)) {
  setPrinters(std::move(printers), preselected);
}

// The window borrows panels: it never deletes it, yet its signal handlers go on using it, so the
// host must outlive the window.
DialogWindow::DialogWindow(PanelHost* panels, std::optional<std::string> file) : panels_(panels) {
  setObjectName("pdehost_dialog");
  // The same title for every printer and pane, as the peers' dialogs.
  setWindowTitle(hostText(HostText::PrintMessageTitle));
  setSizeGripEnabled(true);
  printerPopup_ = named(new QComboBox, "pdehost_printerPopup");
  printerStatus_ = named(new QLabel, "pdehost_printerStatus");
  printerStatus_->setWordWrap(true);
  statusView_ = new PrinterStatusView;
  panelPopup_ = named(new QComboBox, "pdehost_panelPopup");
  jobOptions_ = new JobOptionsPane;
  // The callback captures this and reads the settings at the time it is called, so it follows
  // whichever printer is open. isOpen comes first because settings() is dereferenced with no
  // further test.
  jobOptions_->setPanelOptions([this] {
    return panels_->isOpen() ? jobOptionsFromSettings(*panels_->settings(), panels_->ppd())
                             : JobOptions();
  });
  frame_ = new PanelFrame;
  summary_ = new SummaryPane;
  stack_ = named(new QStackedWidget, "pdehost_panes");
  // The order of the pages here is free: showPane picks a page by its widget and not by its index.
  // frame_ is a single page that serves all the panels, with showPane embedding the view that is
  // wanted.
  stack_->addWidget(jobOptions_->layoutPane());
  stack_->addWidget(jobOptions_->paperHandlingPane());
  stack_->addWidget(frame_);
  stack_->addWidget(jobOptions_->printerFeaturesPane());
  stack_->addWidget(summary_);
  preview_ = new PreviewWidget;
  file_ = named(new QLineEdit, "pdehost_file");
  if (file) file_->setText(toQt(*file));
  chooseButton_ = named(new QPushButton(hostText(HostText::ChooseFile)), "pdehost_chooseFile");
  saveDefaults_ = named(new QPushButton(hostText(HostText::SaveDefaults)), "pdehost_saveDefaults");
  reset_ = named(new QPushButton(hostText(HostText::Reset)), "pdehost_reset");
  cancel_ = named(new QPushButton(hostText(HostText::Cancel)), "pdehost_cancel");
  print_ = named(new QPushButton(hostText(HostText::PrintButton)), "pdehost_print");
  // Enter prints wherever the focus is, except on another button.
  for (QPushButton* b : {chooseButton_, saveDefaults_, reset_, cancel_}) b->setAutoDefault(false);
  print_->setAutoDefault(true);
  print_->setDefault(true);

  auto* top = new QFormLayout;
  auto* printerLabel = named(new QLabel(hostText(HostText::PrinterLabel)), "pdehost_printerLabel");
  printerLabel->setBuddy(printerPopup_);
  printerPopup_->setAccessibleName(plainText(printerLabel->text()));
  top->addRow(printerLabel, printerPopup_);
  top->addRow(QString(), printerStatus_);
  top->addRow(QString(), statusView_);
  top->addRow(jobOptions_);
  auto* panelLabel = named(new QLabel(hostText(HostText::PanelLabel)), "pdehost_panelLabel");
  panelLabel->setBuddy(panelPopup_);
  panelPopup_->setAccessibleName(plainText(panelLabel->text()));
  top->addRow(panelLabel, panelPopup_);
  auto* job = new QHBoxLayout;
  auto* fileLabel = named(new QLabel(hostText(HostText::FileLabel)), "pdehost_fileLabel");
  fileLabel->setBuddy(file_);
  file_->setAccessibleName(plainText(fileLabel->text()));
  job->addWidget(fileLabel);
  job->addWidget(file_, 1);
  job->addWidget(chooseButton_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(saveDefaults_);
  buttons->addWidget(reset_);
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(print_);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  // The preview beside the panes.
  auto* middle = new QHBoxLayout;
  middle->addWidget(stack_, 1);
  middle->addWidget(preview_);
  all->addLayout(middle, 1);
  all->addLayout(job);
  all->addLayout(buttons);

  // activated fires for a user's choice and not for setCurrentIndex. That lets start, showPane and
  // fillPrinterList move the pop-ups from code without opening a printer or showing a pane a
  // second time.
  connect(printerPopup_, &QComboBox::activated, this, [this](int i) { choosePrinter(i); });
  connect(panelPopup_, &QComboBox::activated, this, [this](int i) { showPane(i); });
  connect(chooseButton_, &QPushButton::clicked, this, [this] { chooseFile(); });
  connect(saveDefaults_, &QPushButton::clicked, this, [this] { saveDefaults(); });
  connect(reset_, &QPushButton::clicked, this, [this] { resetToDefaults(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { close(); });
  connect(print_, &QPushButton::clicked, this, [this] { print(); });
  connect(file_, &QLineEdit::textChanged, this, [this] { refreshPreview(); });
  // The sheet follows the layout and the paper as soon as they are chosen,
  // a script's choice too, which comes without a click.
  for (QWidget* pane : {static_cast<QWidget*>(jobOptions_->layoutPane()),
                        static_cast<QWidget*>(jobOptions_->paperHandlingPane())}) {
    // findChildren sees the boxes that exist at this moment; one that a pane creates later needs a
    // connection of its own.
    for (QComboBox* box : pane->findChildren<QComboBox*>()) {
      connect(box, &QComboBox::activated, this, [this] { refreshPreview(); });
    }
    for (QCheckBox* check : pane->findChildren<QCheckBox*>()) {
      connect(check, &QCheckBox::toggled, this, [this] { refreshPreview(); });
    }
  }
  // So do the pages and the copies.
  connect(jobOptions_->pages(), &QLineEdit::textChanged, this, [this] { refreshPreview(); });
  connect(jobOptions_->copies(), &QSpinBox::valueChanged, this, [this] { refreshPreview(); });
  // Any click or key may change a value the summary shows.
  qApp->installEventFilter(this);
  // So may a change that comes without either (an assistive tool's, a
  // script's): the summary follows every change the panel acted on.
  platform::observeUserChanges(this, [this] { refreshSummary(); });
}

DialogWindow::~DialogWindow() {
  // The flag is set before the join so that the worker can give up early. The join cannot be left
  // out: destroying a joinable std::thread ends the program, and the worker reads stopWorker_
  // through a pointer into this window.
  stopWorker_ = true;
  if (worker_.joinable()) worker_.join();
}

void DialogWindow::setPrinters(std::vector<PrinterChoice> printers, size_t preselected) {
  printers_ = std::move(printers);
  // The index is stored unchecked. openPrinter reads it with at(), which throws std::out_of_range
  // when the list is empty or shorter than that.
  preselected_ = preselected;
  printerPopup_->clear();
  for (const auto& p : printers_) printerPopup_->addItem(toQt(p.label));
}

bool DialogWindow::start(std::string* error) {
  printerPopup_->setCurrentIndex(int(preselected_));
  return openPrinter(preselected_, error);
}

bool DialogWindow::openPrinter(size_t index, std::string* error) {
  // The views belong to the printer open until now, so they are forgotten before panels_->open
  // brings in another one's.
  views_.clear();
  shown_ = -1;
  // This is a copy: the device URI completed below is not written back to the entry in printers_.
  PrinterChoice printer = printers_.at(index);
  completeDeviceURI(&printer);
  // Only a CUPS queue has defaults to save.
  saveDefaults_->setEnabled(printer.queue.has_value());
  // On failure the pop-up lists just the host's own panes, shown_ stays -1 and no pane is switched
  // to. The caller gets the message in error and decides how to show it.
  if (!panels_->open(printer, error)) {
    listPanes(false);
    showPrinterStatus(printer, false);
    preview_->showProfilesNote(false);
    return false;
  }
  // A printer of another model prints without the panel.
  const bool hasPanels = !panels_->panels().empty();
  // configure reads the queue's answers, so they may be dropped only after it has returned.
  jobOptions_->configure(panels_->ppd(), printer.destinationText(), panelKeywords(*panels_),
                         panels_->queueAnswers());
  panels_->dropQueueAnswers();
  showPrinterStatus(printer, hasPanels);
  preview_->showProfilesNote(panelAsksThePrinter(printer, hasPanels));
  // Host order: the view (embedded at once), then restore on creation.
  for (const auto& panel : panels_->panels()) {
    platform::View* view = panel->panelView();
    // One entry is pushed per panel, in the order of panels(), so that PaneEntry::panel can index
    // both views_ and the host's panels.
    views_.push_back(view);
    frame_->embed(view);
    std::string ignored;
    // A panel that cannot restore its values does not stop the printer from opening; its message
    // is dropped.
    panel->restoreValuesAndReturnError(&ignored);
  }
  listPanes(hasPanels);
  jobOptions_->printerFeaturesPane()->giveMnemonics(mainMnemonics());
  // This runs once the views are embedded and the features pane is configured, because it walks
  // the widgets that exist at that time.
  orderFocus();
  // The panel first where there is one, as a print dialog opens on it.
  int first = 0;
  // listPanes puts Layout at 0 and Paper Handling at 1, so the first panel is found at 2. Without
  // panels the loop finds nothing and first stays 0, which opens Layout.
  for (size_t i = 0; i < panes_.size(); ++i) {
    if (panes_[i].kind == PaneKind::Panel) {
      first = int(i);
      break;
    }
  }
  showPane(first);
  return true;
}

// panes_ and the pop-up grow together, so a position in one is the same position in the other.
// With two panels the entries are Layout 0, Paper Handling 1, the panels 2 and 3 (with panel set
// to 0 and 1), Printer Features 4 and Summary 5.
void DialogWindow::listPanes(bool hasPanels) {
  panes_.clear();
  panelPopup_->clear();
  auto add = [this](PaneKind kind, const QString& title, size_t panel = 0) {
    panes_.push_back({kind, panel});
    panelPopup_->addItem(title);
  };
  add(PaneKind::Layout, hostText(HostText::LayoutPane));
  add(PaneKind::PaperHandling, hostText(HostText::PaperHandlingPane));
  if (hasPanels) {
    for (size_t i = 0; i < panels_->panels().size(); ++i) {
      add(PaneKind::Panel, toQt(panels_->panels()[i]->panelName()), i);
    }
  }
  add(PaneKind::PrinterFeatures, hostText(HostText::PrinterFeaturesPane));
  add(PaneKind::Summary, hostText(HostText::SummaryPane));
}

void DialogWindow::choosePrinter(int index) {
  // The pop-up can hold one row more than printers_, the notice that printers are being looked
  // for; its index fails this test.
  if (index < 0 || size_t(index) >= printers_.size()) return;
  std::string error;
  if (!openPrinter(size_t(index), &error)) {
    showProblem(this, hostText(HostText::PrinterMessageTitle), FailedAction::OpenPrinter, error);
  }
}

void DialogWindow::showPane(int index) {
  // An index outside the list, such as the -1 of an empty pop-up, changes nothing.
  if (index < 0 || size_t(index) >= panes_.size()) return;
  const PaneEntry& entry = panes_[size_t(index)];
  shown_ = index;
  panelPopup_->setCurrentIndex(index);
  switch (entry.kind) {
    case PaneKind::Layout:
      stack_->setCurrentWidget(jobOptions_->layoutPane());
      break;
    case PaneKind::PaperHandling:
      stack_->setCurrentWidget(jobOptions_->paperHandlingPane());
      break;
    case PaneKind::Panel:
      if (platform::PDEPanel* panel = panels_->panel(entry.panel)) {
        // The view is embedded and its page raised before willShow, so the panel hears of it when
        // its view is already in place.
        frame_->embed(views_[entry.panel]);
        stack_->setCurrentWidget(frame_);
        panel->willShow();
      }
      break;
    case PaneKind::PrinterFeatures:
      refreshFeatureConflicts();
      stack_->setCurrentWidget(jobOptions_->printerFeaturesPane());
      break;
    case PaneKind::Summary:
      stack_->setCurrentWidget(summary_);
      break;
  }
  refreshSummary();
}

void DialogWindow::refreshSummary() {
  // Cleared at the start, so the next click or key can schedule a new refresh. A refresh already
  // queued still runs; it just fills the lists again.
  summaryPending_ = false;
  std::vector<SummaryGroup> job{{hostText(HostText::JobGroup), paneSummaryRows(jobOptions_)}};
  std::vector<SummaryGroup> panels;
  for (const PaneEntry& entry : panes_) {
    switch (entry.kind) {
      case PaneKind::Layout:
        job.push_back({hostText(HostText::LayoutPane), paneSummaryRows(jobOptions_->layoutPane())});
        break;
      case PaneKind::PaperHandling:
        job.push_back({hostText(HostText::PaperHandlingPane),
                       paneSummaryRows(jobOptions_->paperHandlingPane())});
        break;
      case PaneKind::Panel:
        if (platform::PDEPanel* panel = panels_->panel(entry.panel)) {
          panels.push_back({toQt(panel->panelName()), panelSummaryRows(panel)});
        }
        break;
      case PaneKind::PrinterFeatures:
        if (jobOptions_->printerFeaturesPane()->hasOwnFeatures()) {
          job.push_back({hostText(HostText::PrinterFeaturesPane),
                         paneSummaryRows(jobOptions_->printerFeaturesPane())});
        }
        break;
      case PaneKind::Summary:
        break;
    }
  }
  summary_->showGroups(job, panels);
  // Without a panel, its list would stay empty.
  summary_->panelList()->setVisible(!panels.empty());
  // The panes grow to show every line where the screen has room, and never
  // shrink, so that the window keeps its size as the lines change.
  const int wanted = std::min(summary_->wholeHeight(), summaryRoom());
  // With a minimum of 300, a wanted height of 250 leaves 300 and one of 420 raises it to 420.
  // Where the list needs 600 but the screen leaves 400, wanted is 400.
  stack_->setMinimumHeight(std::max(stack_->minimumHeight(), wanted));
  refreshPreview();
}

// This does more than draw: it passes the file kind to the job options and has the panels save
// into the print settings. Typing in the file or pages field therefore runs all of it for each
// change.
void DialogWindow::refreshPreview() {
  const std::string file = platform::fromQt(file_->text());
  preview_->setFile(file);
  const PrintFileKind kind = printFileKindOf(file);
  jobOptions_->setFileKind(kind);
  JobOptions dialogOptions;
  std::string ignored;
  // A page range still being typed keeps the pages shown.
  if (jobOptions_->jobOptions(&dialogOptions, &ignored)) {
    PreviewJob job = previewJobFromOptions(panels_->ppd(), dialogOptions);
    // A PostScript file at 4 pages to a sheet gets fitToPage set here; at 1 page to a sheet it
    // keeps what the options said.
    job.postScript = kind == PrintFileKind::PostScript;
    // The PostScript filter lays several pages to a sheet on the imageable
    // area, as the PDF filter does with fit to page.
    if (job.postScript && job.sheet.numberUp > 1) job.sheet.fitToPage = true;
    preview_->setJob(job);
  }
  // The colours the job would carry: what the panels save into the print
  // settings, as Print has them save first.
  std::vector<std::pair<std::string, std::string>> summary;
  // The loop has to finish before the colours are worked out, since savePanel updates the settings
  // they are read from. It also gathers the summary pairs, leaving out entries that have no value.
  for (const auto& panel : panels_->panels()) {
    savePanel(panel.get(), &ignored);
    if (platform::ValueRef info = panel->summaryInfo()) {
      for (const auto& [name, value] : info->entries()) {
        if (value) summary.emplace_back(name, value->stringValue());
      }
    }
  }
  PreviewColors colors =
      previewColorsFromOptions(jobOptionsFromSettings(*panels_->settings(), panels_->ppd()));
  // The gray treatments under a preset are the preset's, as the summary says.
  if (auto blackOnly = summaryBlackOnly(panels_->ppd(), summary)) colors.blackOnly = *blackOnly;
  preview_->setColors(colors);
}

int DialogWindow::summaryRoom() const {
  const QScreen* shown = screen();
  // Without a screen there is nothing to fit into, so the room is unlimited and the list's own
  // height decides.
  if (!shown) return QWIDGETSIZE_MAX;
  // What the rest of the window takes, and the window system's frame.
  const int spacing = layout()->spacing();
  // The top of the stack covers everything above it. Below it come the file row and the button
  // row, with one spacing before each, and the bottom margin.
  const int rest = stack_->geometry().top() + 2 * spacing +
                   std::max(file_->sizeHint().height(), chooseButton_->sizeHint().height()) +
                   print_->sizeHint().height() + layout()->contentsMargins().bottom();
  const int frame = std::max(0, frameGeometry().height() - geometry().height());
  // If 1080 are available, the rest takes 400 and the frame 40, 640 are left. If only 500 are
  // available the sum gives 60, and the floor of 120 is returned instead.
  return std::max(kLeastSummaryHeight, shown->availableGeometry().height() - rest - frame);
}

void DialogWindow::refreshFeatureConflicts() {
  // The open check lets showPane, the event filter and confirmConflicts call this when no printer
  // could be opened.
  if (panels_->isOpen()) jobOptions_->refreshConflicts();
}

QString DialogWindow::mainMnemonics() const {
  // The letter after the mark is captured, so "&Print" adds "p" to the result. One letter is taken
  // per widget, from its first match.
  static const QRegularExpression kMark(QStringLiteral("&([^&])"));
  QString taken;
  for (QWidget* w : findChildren<QWidget*>()) {
    // Controls inside the panes are skipped, because the result tells Printer Features which
    // letters the rest of the window has already taken.
    if (stack_->isAncestorOf(w)) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    const QRegularExpressionMatch m = kMark.match(text);
    if (m.hasMatch()) taken += m.captured(1).toLower();
  }
  return taken;
}

void DialogWindow::orderFocus() {
  // The full order is collected before any setTabOrder call, since focusChainWithin reads the very
  // chain that those calls rewrite.
  std::vector<QWidget*> order{printerPopup_, jobOptions_->copies(), jobOptions_->pages(),
                              panelPopup_};
  std::vector<QWidget*> panes = jobOptions_->panes();
  // The panel frame goes in third, after the first two of the job options' panes. panes() must
  // return at least two entries, or this position lies past the end.
  panes.insert(panes.begin() + 2, frame_);
  for (QWidget* pane : panes) {
    for (QWidget* w : focusChainWithin(pane)) order.push_back(w);
  }
  for (QWidget* w :
       {static_cast<QWidget*>(summary_->jobList()), static_cast<QWidget*>(summary_->panelList()),
        preview_->previousButton(), preview_->nextButton(), static_cast<QWidget*>(file_),
        static_cast<QWidget*>(chooseButton_), static_cast<QWidget*>(saveDefaults_),
        static_cast<QWidget*>(reset_), static_cast<QWidget*>(cancel_),
        static_cast<QWidget*>(print_)}) {
    order.push_back(w);
  }
  // Each call links one neighbour to the next: first 0 to 1, then 1 to 2, and so on. A chain built
  // out of order would be broken by the later calls.
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void DialogWindow::showPrinterStatus(const PrinterChoice& printer, bool hasPanels) {
  const QString queue = toQt(printer.jobQueue());
  QStringList lines;
  // A missing scheduler hides the stopped notice, but the two tests after it stand alone. A queue
  // that is both stopped and rejecting jobs therefore shows two lines.
  if (printer.missingScheduler) {
    lines << hostText(HostText::FileOnlyNotice, toQt(*printer.missingScheduler));
  } else if (printer.queue && printer.state == QueueState::Stopped) {
    lines << hostText(HostText::StoppedNotice, queue);
  }
  if (printer.queue && !printer.accepting) lines << hostText(HostText::RejectingNotice, queue);
  // After a failed open the notice about a missing panel would mislead, so it needs a printer that
  // is open.
  if (panels_->isOpen() && !hasPanels) lines << hostText(HostText::NoPanelNotice);
  printerStatus_->setText(lines.join(QLatin1Char('\n')));
  printerStatus_->setVisible(!lines.isEmpty());
  // A printer that is not a queue gets an empty status, which replaces what the previous printer
  // showed.
  statusView_->showStatus(printer.queue ? printer.status : PrinterStatus{});
}

std::string DialogWindow::windowReport() const {
  std::vector<std::string> printers, panes;
  for (int i = 0; i < printerPopup_->count(); ++i) {
    printers.push_back(platform::fromQt(printerPopup_->itemText(i)));
  }
  for (int i = 0; i < panelPopup_->count(); ++i) {
    panes.push_back(platform::fromQt(panelPopup_->itemText(i)));
  }
  // isHidden tells whether the label itself was hidden, while isVisible would also be false as
  // long as the window is not on screen. The notice is thus reported before the window is shown
  // too.
  const bool noticeShown = !printerStatus_->isHidden();
  const bool summaryOffered = std::any_of(
      panes_.begin(), panes_.end(), [](const PaneEntry& e) { return e.kind == PaneKind::Summary; });
  return JsonObject()
      .add("printers", jsonStringArray(printers))
      .add("printer", jsonInt(printerPopup_->currentIndex()))
      .add("notice", jsonString(noticeShown ? platform::fromQt(printerStatus_->text()) : ""))
      .add("panels", jsonStringArray(panes))
      .add("panel", jsonInt(shown_))
      .add("summary", jsonBool(summaryOffered))
      .add("title", jsonString(platform::fromQt(windowTitle())))
      .add("shown", jsonBool(isVisible()))
      .add("status", statusView_->report())
      .str();
}

void DialogWindow::showPrinterList() {
  printerPopup_->showPopup();
}

void DialogWindow::lookForPrinters(const SchedulerAddress& address) {
  // A worker that has finished but was not joined still counts as joinable and blocks a new
  // question. refreshPrinterListWithoutGoneQueue joins it first for that reason.
  if (worker_.joinable() || listAddress_) return;
  // The notice has to be the last row: fillPrinterList removes the last row when no answer came.
  // It is disabled so that it cannot be chosen.
  printerPopup_->addItem(hostText(HostText::LookingForPrinters));
  if (auto* model = qobject_cast<QStandardItemModel*>(printerPopup_->model())) {
    model->item(printerPopup_->count() - 1)->setEnabled(false);
  }
  listAddress_ = address;
  // The question waits for the window's first paint, which it never delays.
  if (painted_) askForPrinters();
}

void DialogWindow::askForPrinters() {
  if (!listAddress_) return;
  // Taking the address out makes a second call return at once. The timer after the first paint and
  // waitForPrinterList may both come here, and one worker is started.
  const SchedulerAddress address = *std::exchange(listAddress_, std::nullopt);
  // The worker touches no Qt object: it hands plain values to an event the
  // window's own thread runs (dropped if the window is gone by then).
  worker_ = std::thread([this, address] {
    // The connection gets the flag's address, so setting stopWorker_ in the destructor reaches a
    // wait that is already under way.
    SchedulerConnection scheduler(address, &stopWorker_);
    std::vector<Destination> dests;
    const bool answered = listDestinations(scheduler, &dests);
    if (stopWorker_) return;
    QMetaObject::invokeMethod(
        this,
        [this, dests = std::move(dests), answered]() mutable {
          fillPrinterList(std::move(dests), answered);
        },
        Qt::QueuedConnection);
  });
}

void DialogWindow::waitForPrinterList() {
  if (!lookingForPrinters()) return;
  // The list may be awaited before the window has been painted, so the worker is started here if
  // it has not been yet.
  askForPrinters();
  QEventLoop wait;
  QTimer poll;
  // The nested loop delivers the worker's queued call, which sets listArrived_; the timer notices
  // that within about 10 ms and leaves the loop.
  QObject::connect(&poll, &QTimer::timeout, &wait, [this, &wait] {
    if (!lookingForPrinters()) wait.quit();
  });
  poll.start(10);
  wait.exec();
}

void DialogWindow::fillPrinterList(std::vector<Destination> dests, bool answered) {
  // Set before anything else, failure included, so that waitForPrinterList ends in both cases.
  listArrived_ = true;
  if (!answered) {
    dropGoneQueue_ = false;
    // The printer that is open stays the only queue offered.
    printerPopup_->removeItem(printerPopup_->count() - 1);
    return;
  }
  const std::optional<std::string> openQueue =
      panels_->isOpen() ? panels_->printer().destinationText() : std::nullopt;
  // shown points into printers_, so it may be dereferenced only until the new list is moved in.
  // After that it is merely tested for null.
  const int shownIndex = printerPopup_->currentIndex();
  const PrinterChoice* shown = shownIndex >= 0 && size_t(shownIndex) < printers_.size()
                                   ? &printers_[size_t(shownIndex)]
                                   : nullptr;
  // Say the command-line printer P and the open queue A are listed, and the scheduler names A and
  // B. The first loop keeps P, the second adds A at 1 and B at 2, and current becomes 1.
  std::vector<PrinterChoice> all;
  std::optional<size_t> current;
  // The command-line printer keeps its place at the head.
  for (const PrinterChoice& p : printers_) {
    if (p.queue) continue;
    if (shown == &p) current = all.size();
    all.push_back(p);
  }
  for (const Destination& dest : dests) {
    if (openQueue && *openQueue == dest.text() && shown) {
      current = all.size();
      all.push_back(*shown);  // as it was opened, with what it says now
      all.back().label = queueLabel(dest);
      all.back().status = dest.status;
    } else {
      all.push_back(queuePrinter(dest));
    }
  }
  // A queue that is open but gone from the list stays offered, unless a
  // job was just refused for it being gone.
  const bool dropGone = std::exchange(dropGoneQueue_, false);
  // If A is open but the answer holds only B, then A is dropped and B opened. If the answer is
  // empty there is nothing to replace A with, so A stays in the list.
  const bool replaced = dropGone && !current && shown && shown->queue && !all.empty();
  if (!current && shown && !replaced) {
    current = all.size();
    all.push_back(*shown);
  }
  printers_ = std::move(all);
  QStringList labels;
  for (const auto& p : printers_) labels << toQt(p.label);
  printerPopup_->clear();
  printerPopup_->addItems(labels);
  printerPopup_->setCurrentIndex(current ? int(*current) : 0);
  if (replaced) {
    // The open queue is gone: the first printer left takes its place.
    choosePrinter(0);
  } else if (current && shown) {
    // The printer stays open with its panels and the user's choices; just the notices and the
    // status are brought up to date.
    showPrinterStatus(printers_[*current], !panels_->panels().empty());
  }
}

void DialogWindow::refreshPrinterListWithoutGoneQueue() {
  if (lookingForPrinters()) return;
  // The answer is in, so the worker is about done. Without the join lookForPrinters would return
  // at once, as worker_ would still be joinable.
  if (worker_.joinable()) worker_.join();
  listArrived_ = false;
  dropGoneQueue_ = true;
  lookForPrinters(currentSchedulerAddress());
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The zero timer lets this paint finish before the worker is started, and painted_ keeps later
  // paints from asking again.
  if (type == QEvent::Paint && watched == this && !painted_) {
    painted_ = true;
    QTimer::singleShot(0, this, [this] { askForPrinters(); });
  }
  if ((type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) && !summaryPending_ &&
      watched->isWidgetType()) {
    // The refresh waits until the event has been delivered, because the filter sees it before the
    // widget has changed its value. The flag folds several events into one refresh.
    summaryPending_ = true;
    QTimer::singleShot(0, this, [this] {
      refreshFeatureConflicts();
      refreshSummary();
    });
  }
  return QDialog::eventFilter(watched, event);
}

void DialogWindow::reject() {
  // A dialog's reject only hides it; closing ends the dialog's run as the
  // window's close button does.
  if (closing_) {
    QDialog::reject();
  } else {
    close();
  }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent calls reject() for a visible dialog. With closing_ set, that call hides
  // the dialog; otherwise it would go back to close() and round again.
  closing_ = true;
  QDialog::closeEvent(event);
  closing_ = false;
}

void DialogWindow::chooseFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, hostText(HostText::FileDialogTitle), file_->text());
  // A cancelled file dialog returns an empty path and leaves the field as it was. A new path fires
  // textChanged, which refreshes the preview.
  if (!path.isEmpty()) file_->setText(path);
}

void DialogWindow::saveDefaults() {
  std::string error;
  if (!saveQueueDefaults(*panels_, jobOptions_->defaultOptions(), &error)) {
    showProblem(this, hostText(HostText::PrintMessageTitle), FailedAction::SaveDefaults, error);
  }
}

void DialogWindow::resetToDefaults() {
  std::string error;
  // A printer without panels skips the panel reset. When that reset fails the message is shown,
  // and the host's own panes are still reset below.
  if (!panels_->panels().empty() && !resetToQueueDefaults(*panels_, &error)) {
    showProblem(this, hostText(HostText::PrintMessageTitle), FailedAction::Reset, error);
  }
  jobOptions_->resetToDefaults();
  // Printer Features are made anew.
  jobOptions_->printerFeaturesPane()->giveMnemonics(mainMnemonics());
  orderFocus();
  refreshSummary();
}

bool DialogWindow::confirmConflicts() {
  // The features pane is brought up to date first, so that the conflicts collected below match the
  // current choices.
  refreshFeatureConflicts();
  std::vector<QWidget*> views;
  for (platform::View* view : views_) views.push_back(view ? view->widget() : nullptr);
  views.push_back(jobOptions_->printerFeaturesPane());
  const std::string warning = conflictWarning(panelConflicts(views));
  if (warning.empty()) return true;
  // No is the default button, so Enter does not print in spite of a conflict; closing the box also
  // counts as No.
  return QMessageBox::question(this, hostText(HostText::PrintMessageTitle),
                               toQt(warning) + " " + hostText(HostText::PrintAnyway),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void DialogWindow::print() {
  // The file is asked for once; if the field is still empty after that, the print is given up
  // without a message.
  if (file_->text().isEmpty()) chooseFile();
  if (file_->text().isEmpty()) return;
  if (!confirmConflicts()) return;
  PrintOutcome outcome;
  std::string error;
  const std::string file = platform::fromQt(file_->text());
  JobOptions options;
  // printWithPanels does not run when the options are invalid, such as an unfinished page range,
  // so error holds the message of the step that failed.
  if (!jobOptions_->jobOptions(&options, &error) ||
      !printWithPanels(*panels_, file, options, &outcome, &error)) {
    showProblem(this, hostText(HostText::PrintMessageTitle), FailedAction::Print, error);
    // A queue deleted while the dialog was open is not offered any longer.
    const std::optional<std::string>& queue = panels_->printer().queue;
    if (queue && queueIsGone(*queue)) refreshPrinterListWithoutGoneQueue();
    return;
  }
  // job_ is set before close(), so printedJob() has the number once the window has gone. A failed
  // print returned earlier and left the window open with job_ unchanged.
  job_ = outcome.job;
  std::cout << "printed " << file << " on " << panels_->printer().jobQueue() << " as job " << job_;
  if (!outcome.notice.empty()) std::cout << " (" << outcome.notice << ")";
  std::cout << std::endl;
  close();
}

}  // namespace ZR_NS::host
