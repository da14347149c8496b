// The print dialog window in process, on real widgets: the bundle loaded as
// pde-host loads it, the example printer, and a private scheduler's queue.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>

#include "host/cups/printer_choices.h"
#include "host/dialog_queues.h"
#include "host/dialog_window_fixture.h"
#include "host/host_options.h"
#include "host/plugin_loader.h"
#include "host/refusing_bundle.h"
#include "host/script/tool_tip_shot.h"
#include "host/window/dialog_window.h"
#include "platform/ui/widgets.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/silent_listener.h"
#include "support/small_tmpfs.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// The queue most of the tests below print to. Several expectations spell its name out as "ZR450",
// in pop-up labels and in the status text, so a new value for kDialogQueue has to be carried into
// those strings too.
constexpr const char* kQueue = kDialogQueue;

// The summary's group of that title (in the job's list or the panels'), or null.
QTreeWidgetItem* summaryGroup(QWidget* window, const QString& title) {
  // The job's list is searched before the panels' list, so a title present in both gives the job's
  // group. Only top-level rows are compared, by their first column. A list that does not exist
  // comes back null and is skipped by the loop's own test.
  for (const char* name : {"pdehost_jobSummary", "pdehost_summary"}) {
    auto* list = child<QTreeWidget>(window, name);
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == title) return list->topLevelItem(i);
    }
  }
  // Callers test for null before they read children, since a group may be absent from both lists.
  return nullptr;
}

// Positions in the panel pop-up while the Color Options panel is loaded. For a printer without the
// panel the pop-up has four entries and Printer Features moves from 3 to 2, so the constants after
// kPaperHandlingPane do not hold there.
constexpr int kLayoutPane = 0, kPaperHandlingPane = 1, kColorOptionsPane = 2,
              kPrinterFeaturesPane = 3, kSummaryPane = 4;

TEST_F(DialogWindowTest, ShowsThePopupsTheHostsPanesBesideThePanelAndTheSummary) {
  // With no destinations given, the PPD file is the only printer offered, which is why the pop-up
  // has exactly one row.
  openWindow({"--ppd", sourcePath("examples/ZR450-9.ppd")}, {});
  auto* printers = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  auto* panels = child<QComboBox>(window_.get(), "pdehost_panelPopup");
  ASSERT_TRUE(printers && panels);
  ASSERT_EQ(printers->count(), 1);
  EXPECT_EQ(printers->itemText(0), "ZR450-9 (ZR450-9.ppd)");
  ASSERT_EQ(panels->count(), 5);
  EXPECT_EQ(panels->itemText(kLayoutPane), "Layout");
  EXPECT_EQ(panels->itemText(kPaperHandlingPane), "Paper Handling");
  EXPECT_EQ(panels->itemText(kColorOptionsPane), "Color Options");
  EXPECT_EQ(panels->itemText(kPrinterFeaturesPane), "Printer Features");
  EXPECT_EQ(panels->itemText(kSummaryPane), "Summary");
  // The panel is shown first, alone.
  EXPECT_EQ(panels->currentIndex(), kColorOptionsPane);
  EXPECT_EQ(window_->windowTitle(), "Print");
  // The panel's own widget. The pointer is kept across the pane changes below, so the later checks
  // also need showPane() to hide the widget rather than delete it.
  QWidget* face = child<QWidget>(window_.get(), "onColorView");
  ASSERT_TRUE(face);
  EXPECT_TRUE(face->isVisible());
  // The controls of panes that are not chosen already exist and are found by name; isVisible() is
  // false for them because it also takes hidden parents into account. That is how the test tells
  // the shown pane from the rest.
  EXPECT_FALSE(child<QTreeWidget>(window_.get(), "pdehost_summary")->isVisible());
  EXPECT_FALSE(child<QComboBox>(window_.get(), "dialog_duplex")->isVisible());

  window_->showPane(kSummaryPane);
  EXPECT_FALSE(face->isVisible());
  EXPECT_TRUE(child<QTreeWidget>(window_.get(), "pdehost_summary")->isVisible());
  EXPECT_EQ(window_->windowTitle(), "Print");
  // This group holds the panel's own lines, while the three groups checked below it come from the
  // host's panes.
  QTreeWidgetItem* top = summaryGroup(window_.get(), "Color Options");
  ASSERT_TRUE(top);
  ASSERT_GT(top->childCount(), 0);
  EXPECT_EQ(top->child(0)->text(0), "Quick Color");
  for (const char* group : {"Copies and Pages", "Layout", "Paper Handling"}) {
    EXPECT_TRUE(summaryGroup(window_.get(), QString::fromLatin1(group))) << group;
  }
  window_->showPane(kLayoutPane);
  EXPECT_TRUE(child<QComboBox>(window_.get(), "dialog_duplex")->isVisible());
  EXPECT_TRUE(child<QComboBox>(window_.get(), "dialog_numberUp")->isVisible());
  EXPECT_FALSE(face->isVisible());
}

TEST_F(DialogWindowTest, TheWindowKeepsOneSizeForEveryPane) {
  openWindow({}, {});
  QApplication::processEvents();
  // Read only after the pending events have run: a layout still queued by show() could change the
  // size later and make the first comparison fail for no good reason.
  const QSize size = window_->size();
  for (int pane = 0; pane < 5; ++pane) {
    window_->showPane(pane);
    QApplication::processEvents();
    EXPECT_EQ(window_->size(), size) << pane;
  }
}

TEST_F(DialogWindowTest, SummaryFollowsAUsersChoiceAndListsEachItemOnce) {
  openWindow({}, {});
  auto* brightness = child<QComboBox>(window_.get(), "menu_Brightness");
  ASSERT_TRUE(brightness);
  brightness->setCurrentIndex(4);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user. The
  // test emits it by hand so that whatever listens for a user's choice runs. The printer pop-up is
  // driven the same way in the tests below.
  Q_EMIT brightness->activated(4);
  // Economy mode once listed Graphics Edge Enhancement twice.
  auto* economy = child<QCheckBox>(window_.get(), "check_EconomyPrint");
  ASSERT_TRUE(economy);
  // click() toggles the box and emits its signals but sends no mouse events, so the release that
  // has the summary read again must be made separately.
  economy->click();
  // What a click's release does: the summary is read again.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(brightness, &release);
  QApplication::processEvents();
  QTreeWidgetItem* top = summaryGroup(window_.get(), "Color Options");
  ASSERT_TRUE(top);
  bool found = false;
  std::set<QString> names;
  for (int i = 0; i < top->childCount(); ++i) {
    // insert() reports false in second when the name is already in the set, so a row listed twice
    // fails here and is named in the message.
    EXPECT_TRUE(names.insert(top->child(i)->text(0)).second)
        << top->child(i)->text(0).toStdString();
    if (top->child(i)->text(0) == "Brightness") {
      found = true;
      // Compared with the pop-up's own text for entry 4, so the test does not depend on how that
      // entry is worded.
      EXPECT_EQ(top->child(i)->text(1), brightness->itemText(4));
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(DialogWindowTest, SummaryShowsTheHostPanesChoices) {
  openWindow({}, {});
  auto* numberUp = child<QComboBox>(window_.get(), "dialog_numberUp");
  auto* collate = child<QCheckBox>(window_.get(), "dialog_collate");
  ASSERT_TRUE(numberUp && collate);
  // Entry 2 stands for 4 pages per sheet, the value expected below. No activated() and no mouse
  // release is sent in this test, so the host's choices must reach the summary without them.
  numberUp->setCurrentIndex(2);
  collate->setChecked(false);
  window_->showPane(kSummaryPane);
  QTreeWidgetItem* layout = summaryGroup(window_.get(), "Layout");
  QTreeWidgetItem* paper = summaryGroup(window_.get(), "Paper Handling");
  ASSERT_TRUE(layout && paper);
  // The rows are read by position: Pages per sheet must stay the first line of Layout, and Collate
  // the first of Paper Handling.
  EXPECT_EQ(layout->child(0)->text(0), "Pages per sheet");
  EXPECT_EQ(layout->child(0)->text(1), "4");
  EXPECT_EQ(paper->child(0)->text(0), "Collate");
  EXPECT_EQ(paper->child(0)->text(1), "Off");
}

// The list lies inside its pane; every row lies inside its viewport, or,
// where the screen leaves too little room for them all, the list scrolls.
void expectWholeSummaryShown(QTreeWidget* summary) {
  // The list must be visible and pending events must have run before this is called; otherwise the
  // rectangles and the scroll bar do not yet match what is on screen.
  const QWidget* pane = summary->parentWidget();
  const QRect inPane(summary->mapTo(pane, QPoint(0, 0)), summary->size());
  EXPECT_TRUE(pane->rect().contains(inPane)) << "the list runs past its pane";
  int rows = 0, below = 0;
  for (QTreeWidgetItemIterator it(summary); *it; ++it) {
    ++rows;
    const QRect rect = summary->visualItemRect(*it);
    // An empty rectangle means the row is not laid out at all, for example under a collapsed
    // group, and counts as hidden. QRect's bottom() is top + height - 1, so a row that ends flush
    // with a viewport 200 high has bottom 199 and counts as shown.
    if (rect.isEmpty() || rect.bottom() > summary->viewport()->height()) ++below;
  }
  EXPECT_GT(rows, 1);
  const int screenHeight = summary->screen()->availableGeometry().height();
  // Adds one text line per hidden row to the window's height to see whether the screen could hold
  // them all. With a window of 600, three hidden rows and lines of 16 the sum is 648: on a screen
  // of 1080 no row may be hidden, on one of 640 hidden rows are accepted.
  if (summary->window()->height() + below * summary->fontMetrics().height() < screenHeight) {
    EXPECT_EQ(below, 0) << "rows hidden although the screen has room for them";
  }
  // Holds in both directions: hidden rows need a scroll bar to reach them, and a list that shows
  // everything must not have one.
  EXPECT_EQ(summary->verticalScrollBar()->isVisible(), below > 0);
}

TEST_F(DialogWindowTest, SummaryShowsEveryLineAtTheWindowsOwnSize) {
  openWindow({}, {});
  window_->showPane(kSummaryPane);
  QApplication::processEvents();
  auto* summary = child<QTreeWidget>(window_.get(), "pdehost_summary");
  ASSERT_TRUE(summary);
  {
    // The braces end this trace before the second check, so a failure there carries only the later
    // trace's text.
    SCOPED_TRACE("the Color Options face");
    expectWholeSummaryShown(summary);
  }
  // Custom colour with the advanced face: the summary's longest list.
  auto* quickColor = child<QComboBox>(window_.get(), "menu_QuickColor");
  ASSERT_TRUE(quickColor);
  window_->showPane(kColorOptionsPane);
  quickColor->setCurrentIndex(3);
  Q_EMIT quickColor->activated(3);
  child<QPushButton>(window_.get(), "button_AdvanceColorOptions")->click();
  window_->showPane(kSummaryPane);
  // Sent once the summary pane is showing, so the list is filled again while on screen.
  // sendEvent() delivers directly to the object, so it does not matter that the pop-up is now on a
  // hidden pane.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(quickColor, &release);
  QApplication::processEvents();
  // A second round handles layout work that the first one queued, before any row is measured.
  QApplication::processEvents();
  SCOPED_TRACE("custom colour on the advanced face");
  expectWholeSummaryShown(summary);
  expectWholeSummaryShown(child<QTreeWidget>(window_.get(), "pdehost_jobSummary"));
}

TEST_F(DialogWindowTest, WithoutASchedulerOnlyTheFileStandInIsOfferedAndLabelled) {
  // A port on which nothing listens. The scheduler's answer is built by hand as unreachable, and
  // the address is carried along so that the label and the status text can name it.
  const std::string address = "127.0.0.1:" + std::to_string(unusedLoopbackPort());
  openWindowWith({"--ppd", sourcePath("examples/ZR450-9.ppd")},
                 host::SchedulerQueues{false, address, {}, true, {}});
  auto* printers = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  ASSERT_EQ(printers->count(), 1);
  const std::string label = printers->itemText(0).toStdString();
  EXPECT_NE(label.find("ZR450-9.ppd"), std::string::npos) << label;
  EXPECT_NE(label.find("file only"), std::string::npos) << label;
  EXPECT_NE(label.find("no print scheduler at " + address), std::string::npos) << label;
  auto* status = child<QLabel>(window_.get(), "pdehost_printerStatus");
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->isVisible());
  EXPECT_NE(status->text().indexOf(QString::fromStdString(address)), -1)
      << status->text().toStdString();
  // The panel still opens on the file.
  EXPECT_TRUE(child<QWidget>(window_.get(), "pdeMainView"));
}

TEST_F(DialogWindowCupsTest, ChangingThePrinterEndsThePanelAndCreatesOneForTheQueue) {
  const auto dests = host::cupsDestinations();
  // The rows of the pop-up follow from this count: the PPD file at 0, then the default queue, then
  // kQueue at 2. Another queue left on the shared scheduler would break it.
  ASSERT_EQ(dests.size(), 2u);
  openWindow({"--ppd", sourcePath("examples/ZR450-9.ppd")}, dests);
  auto* printers = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  ASSERT_EQ(printers->count(), 3);
  EXPECT_EQ(printers->currentIndex(), 0);
  // QPointer turns null when the widget is destroyed, so the test can ask about the old view
  // without touching freed memory.
  QPointer<QWidget> firstView = child<QWidget>(window_.get(), "pdeMainView");
  ASSERT_TRUE(firstView);

  printers->setCurrentIndex(2);
  Q_EMIT printers->activated(2);
  // Checked with no processEvents() in between: the old panel's view must be gone by the time the
  // activated() handlers return, not at some later turn of the event loop.
  EXPECT_TRUE(firstView.isNull());
  EXPECT_TRUE(child<QWidget>(window_.get(), "pdeMainView"));
  const host::PrinterChoice& printer = panels_->printer();
  // A printer opened from a file has no queue, so the optional is tested before it is read. The
  // device below is the one addDialogQueues() gave the queue.
  ASSERT_TRUE(printer.queue);
  EXPECT_EQ(*printer.queue, kQueue);
  EXPECT_EQ(printer.printerId, kQueue);
  EXPECT_EQ(printer.deviceURI.value_or(""), "file:/dev/null");
}

TEST_F(DialogWindowCupsTest, PrinterPopupLeadsWithTheDefaultAndShowsEachQueuesState) {
  openWindow({}, host::cupsDestinations());
  auto* printers = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  ASSERT_EQ(printers->count(), 2);
  // Name, then description and location from describeQueue(), then the state in brackets. The
  // other queue was given no description, so its label is only the name and the state with its
  // reason.
  EXPECT_EQ(printers->itemText(0), "Plain — Front desk laser, Room 2 (default, idle)");
  EXPECT_EQ(printers->itemText(1), "ZR450 (stopped: Paused)");
  // The default is preselected; another model's queue has no panel to pick.
  EXPECT_EQ(printers->currentIndex(), 0);
  EXPECT_FALSE(child<QWidget>(window_.get(), "pdeMainView"));
  // Its panes are the host's own, its options in Printer Features.
  auto* panes = child<QComboBox>(window_.get(), "pdehost_panelPopup");
  ASSERT_EQ(panes->count(), 4);
  EXPECT_EQ(panes->itemText(2), "Printer Features");
  EXPECT_EQ(panes->currentIndex(), kLayoutPane);
  EXPECT_TRUE(child<QComboBox>(window_.get(), "dialog_feature_InputSlot"));
  // Taken before the switch and compared further down: adding the panel may make the window taller
  // but must not make it lower.
  const QSize otherModelSize = window_->size();
  auto* status = child<QLabel>(window_.get(), "pdehost_printerStatus");
  EXPECT_NE(status->text().indexOf("without the Color Options panel"), -1)
      << status->text().toStdString();

  printers->setCurrentIndex(1);
  Q_EMIT printers->activated(1);
  EXPECT_TRUE(child<QWidget>(window_.get(), "pdeMainView"));
  EXPECT_EQ(panes->count(), 5);
  EXPECT_EQ(panes->currentIndex(), kColorOptionsPane);
  EXPECT_TRUE(status->isVisible());
  // The ZR450-9 binds everything its PPD has; the other queue's options went.
  EXPECT_FALSE(child<QComboBox>(window_.get(), "dialog_feature_InputSlot"));
  QApplication::processEvents();
  EXPECT_GE(window_->height(), otherModelSize.height());
  EXPECT_NE(status->text().indexOf("ZR450 is stopped"), -1) << status->text().toStdString();
  EXPECT_NE(status->text().indexOf("waits in the queue"), -1) << status->text().toStdString();
}

TEST_F(DialogWindowCupsTest, SwitchingFromTheZR450ToAnotherModelShowsItsNoticeAndNoEmptyPlace) {
  // Once the switch left the panel's place empty and said nothing.
  openWindow({"--printer", kQueue}, host::cupsDestinations());
  auto* printers = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  QApplication::processEvents();
  // The window is opened on the queue with the panel, and this size must stay exactly the same
  // after the switch to a printer that has no panel.
  const QSize before = window_->size();
  printers->setCurrentIndex(0);
  Q_EMIT printers->activated(0);
  QApplication::processEvents();
  auto* status = child<QLabel>(window_.get(), "pdehost_printerStatus");
  EXPECT_TRUE(status->isVisible());
  EXPECT_NE(status->text().indexOf("without the Color Options panel"), -1)
      << status->text().toStdString();
  auto* panes = child<QComboBox>(window_.get(), "pdehost_panelPopup");
  EXPECT_EQ(panes->currentText(), "Layout");
  EXPECT_TRUE(child<QWidget>(window_.get(), "dialog_numberUp")->isVisible());
  EXPECT_EQ(window_->size(), before);
}

TEST_F(DialogWindowCupsTest, OpensOnTheDefaultAtOnceAndFillsTheListAsTheSchedulerAnswers) {
  // Does by hand what openWindowWith() does, because the printers must come from the scheduler's
  // first, partial answer. The order matters: ask, build the choices, create the window, start and
  // show it, and only then look for the rest.
  const char* argv[] = {"pde-host", "dialog"};
  host::HostOptions options;
  std::string error;
  ASSERT_TRUE(host::parseCommandLine(2, argv, &options, &error)) << error;
  const host::SchedulerQueues first = host::askSchedulerAtStart(options);
  ASSERT_TRUE(first.reachable);
  // If the first answer were already complete, no search row would appear and the checks below
  // would test nothing.
  ASSERT_FALSE(first.complete) << "the whole list was asked for before the window";
  std::vector<host::PrinterChoice> printers;
  size_t preselected = 0;
  ASSERT_TRUE(host::printerChoices(options, first, &printers, &preselected, &error)) << error;
  // The last argument is the file to print; this test has none.
  window_ =
      std::make_unique<host::DialogWindow>(panels_.get(), printers, preselected, std::nullopt);
  ASSERT_TRUE(window_->start(&error)) << error;
  window_->show();
  window_->lookForPrinters(first.where);
  auto* popup = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  // Until the answer's event runs, the default and the search.
  ASSERT_EQ(popup->count(), 2);
  EXPECT_EQ(popup->itemText(0), "Plain — Front desk laser, Room 2 (default, idle)");
  EXPECT_EQ(popup->itemText(1), "Looking for printers…");
  EXPECT_EQ(popup->currentIndex(), 0);
  window_->waitForPrinterList();
  ASSERT_EQ(popup->count(), 2);
  // The count is 2 before and after, so only the text shows that the search row gave way to the
  // queue that was found.
  EXPECT_EQ(popup->itemText(1), "ZR450 (stopped: Paused)");
  EXPECT_EQ(popup->currentIndex(), 0);
  // The filled-in queue opens like any other.
  popup->setCurrentIndex(1);
  Q_EMIT popup->activated(1);
  ASSERT_TRUE(panels_->printer().queue);
  EXPECT_EQ(*panels_->printer().queue, kQueue);
  EXPECT_TRUE(child<QWidget>(window_.get(), "pdeMainView"));
}

TEST_F(DialogWindowCupsTest, AListThatNeverComesLeavesTheOpenQueue) {
  // A listener that accepts and never answers stands for a scheduler that
  // stopped after the window opened.
  SilentListener silent;
  ASSERT_TRUE(silent.listening());
  // Only the one queue is passed in, taken from the real scheduler, so the pop-up holds that queue
  // and the search row until the search ends.
  openWindow({"--printer", kQueue}, {*host::cupsDestinationNamed(kQueue)});
  // The worker gives up after the time-out set here, not the user's 3 s.
  constexpr double kTimeoutSeconds = 0.5;
  // Must be in place before lookForPrinters() starts the search. The old value comes back at the
  // end of the test.
  ScopedEnvironment timeout({{host::kSchedulerTimeoutVariable, std::to_string(kTimeoutSeconds)}});
  // Taken before the search starts, so the time measured below cannot come out too short. Reaching
  // the full 0.5 s shows that the wait ended by time-out and not by an early connection error.
  const auto asked = std::chrono::steady_clock::now();
  window_->lookForPrinters(host::SchedulerAddress{"127.0.0.1", silent.port(), 0});
  auto* popup = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  EXPECT_EQ(popup->count(), 2);
  window_->waitForPrinterList();
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(),
            kTimeoutSeconds);
  // The failed search removes its own row and nothing else: the open queue and its panel stay.
  ASSERT_EQ(popup->count(), 1);
  EXPECT_EQ(popup->itemText(0), "ZR450 (stopped: Paused)");
  EXPECT_TRUE(child<QWidget>(window_.get(), "pdeMainView"));
}

TEST_F(DialogWindowCupsTest, AQueueThatRefusesJobsIsMarkedAndSaysSo) {
  std::string why;
  // The test does not lift this refusal, and the suite's tests share one scheduler. Tests that
  // expect Plain's label to end in "(default, idle)" therefore stand before this one.
  ASSERT_TRUE(scheduler_->rejectJobs(kDialogOtherQueue, "toner being refilled", &why)) << why;
  openWindow({}, host::cupsDestinations());
  auto* printers = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  ASSERT_EQ(printers->count(), 2);
  EXPECT_EQ(
      printers->itemText(0),
      "Plain — Front desk laser, Room 2 (default, idle: toner being refilled, not accepting jobs)");
  auto* status = child<QLabel>(window_.get(), "pdehost_printerStatus");
  EXPECT_NE(status->text().indexOf("Plain does not accept jobs now."), -1)
      << status->text().toStdString();
}

TEST_F(DialogWindowCupsTest, TheOpenPrinterListIsPaintedIntoTheScreenshot) {
  openWindow({}, host::cupsDestinations());
  window_->showPrinterList();
  QApplication::processEvents();
  // The open list is a top-level window of its own and not part of the dialog's widget, so it has
  // to be asked for through the application.
  QWidget* list = QApplication::activePopupWidget();
  ASSERT_TRUE(list && list->isVisible());
  const QImage shot = host::grabWithToolTip(window_.get()).toImage();
  // The list and the dialog are separate windows, so the position goes through global coordinates
  // to find where the list lies in the picture.
  const QRect where(window_->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->size());
  // QImage::copy() fills whatever lies outside the picture with blank pixels, so a list that runs
  // over the edge is reported here rather than as a puzzling difference below.
  ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(where)) << "the picture does not hold it";
  // Both pictures are brought to the same format without alpha, so the comparison is of colours,
  // pixel by pixel.
  const QImage drawn = shot.copy(where).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(drawn, list->grab().toImage().convertToFormat(QImage::Format_RGB32));
  list->hide();
}

TEST_F(DialogWindowCupsTest, PrintSendsTheFileWithThePanelsOptionsAndCopies) {
  openWindow({"--printer", kQueue, "--file", sourcePath("examples/test.pdf")},
             host::cupsDestinations());
  auto* glossy = child<QCheckBox>(window_.get(), "check_GlossyMode");
  ASSERT_TRUE(glossy);
  glossy->click();
  child<QSpinBox>(window_.get(), "dialog_copies")->setValue(2);
  // A refusal would open a message box: close it rather than wait for a user.
  QTimer watchdog;
  // A modal box runs its own event loop inside click(), so this timer still fires there. It
  // repeats, so a second box is closed as well; the test then fails on the job number instead of
  // hanging.
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  watchdog.start(2000);
  child<QPushButton>(window_.get(), "pdehost_print")->click();
  const int job = window_->printedJob();
  ASSERT_GT(job, 0);
  std::string error;
  // Asks the scheduler what it recorded, not the window what it sent. The queue is paused, so the
  // job is still waiting there to be read.
  const auto recorded = scheduler_->jobAttributes(kQueue, job, &error);
  ASSERT_TRUE(error.empty()) << error;
  // at() would throw for a missing attribute; the empty string turns that into an ordinary failed
  // comparison.
  EXPECT_EQ(recorded.count("VXGlossyMode") ? recorded.at("VXGlossyMode") : "", "true");
  EXPECT_EQ(recorded.count("copies") ? recorded.at("copies") : "", "2");
}

// Answers the next message box with the button, keeping its text and,
// after a line break, its Details.
void answerNextMessageBox(QMessageBox::StandardButton answer, QString* text) {
  // The zero timer fires in the next event loop to run, which is the box's own loop inside
  // click(). Call this directly before the click: if events run in between, the timer finds no
  // box, is used up, and the real box waits for a user. The text is written through the pointer,
  // so the string must live until then.
  QTimer::singleShot(0, [answer, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *text = box->text();
    if (!box->detailedText().isEmpty()) *text += QLatin1Char('\n') + box->detailedText();
    // button() returns null for a button the box does not have, so the caller must name one that
    // it offers.
    box->button(answer)->click();
  });
}

TEST_F(DialogWindowCupsTest, PrintAsksBeforeSendingConflictingOptions) {
  openWindow({"--printer", kQueue, "--file", sourcePath("examples/test.pdf")},
             host::cupsDestinations());
  child<QCheckBox>(window_.get(), "check_EconomyPrint")->click();
  child<QCheckBox>(window_.get(), "check_GlossyMode")->click();
  QString asked;
  answerNextMessageBox(QMessageBox::No, &asked);
  child<QPushButton>(window_.get(), "pdehost_print")->click();
  EXPECT_EQ(asked.toStdString(),
            "These options conflict: Economy Mode: On and Glossy Mode: On. Print anyway?");
  // printedJob() stays 0 as long as nothing was sent; a job that was accepted gives a number above
  // 0.
  EXPECT_EQ(window_->printedJob(), 0) << "printed although the user said no";

  // Without this the text of the first question would still be there, and the check below would
  // pass even if no second question came.
  asked.clear();
  answerNextMessageBox(QMessageBox::Yes, &asked);
  child<QPushButton>(window_.get(), "pdehost_print")->click();
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_GT(window_->printedJob(), 0);
}

// A queue deleted while the dialog was open stayed listed (as idle) after
// its job was refused; now the refusal has the list asked again, the queue
// goes from it and the first printer left is opened.
TEST_F(DialogWindowCupsTest, AQueueDeletedWhileOpenGoesFromTheListWhenItsJobIsRefused) {
  // Added and removed again within this test, so the other tests still find the two queues they
  // count on.
  constexpr const char* kLeaving = "Leaving";
  std::string why;
  ASSERT_TRUE(scheduler_->addQueue(kLeaving, sourcePath("tests/fixtures/host/other_model.ppd"),
                                   "file:/dev/null", &why))
      << why;
  openWindow({"--printer", kLeaving, "--file", sourcePath("examples/test.pdf")},
             host::cupsDestinations());
  auto* popup = child<QComboBox>(window_.get(), "pdehost_printerPopup");
  auto listed = [popup](const char* queue) {
    for (int i = 0; i < popup->count(); ++i) {
      // The space after the name keeps a queue from matching another whose name merely begins the
      // same way: "ZR450 " is not found at the start of "ZR4500 (idle)".
      if (popup->itemText(i).startsWith(QString::fromLatin1(queue) + " ")) return true;
    }
    return false;
  };
  ASSERT_TRUE(listed(kLeaving));
  // Done behind the window's back: the pop-up still offers the queue, and only the refused job
  // makes it look again.
  ASSERT_TRUE(scheduler_->removeQueue(kLeaving, &why)) << why;
  QString said;
  answerNextMessageBox(QMessageBox::Ok, &said);
  child<QPushButton>(window_.get(), "pdehost_print")->click();
  EXPECT_NE(said.indexOf("refused the job for Leaving"), -1) << said.toStdString();
  // The list is asked for again in the background, so the pop-up may be read only after this wait.
  window_->waitForPrinterList();
  EXPECT_FALSE(listed(kLeaving)) << "the deleted queue is still offered";
  EXPECT_TRUE(listed(kDialogOtherQueue));
  EXPECT_TRUE(listed(kQueue));
  ASSERT_TRUE(panels_->printer().queue);
  EXPECT_NE(*panels_->printer().queue, kLeaving);
  EXPECT_EQ(popup->currentIndex(), 0);
}

TEST_F(DialogWindowCupsTest, ResetButtonUndoesGrayscale) {
  openWindow({"--printer", kQueue}, host::cupsDestinations());
  auto* gray = child<QCheckBox>(window_.get(), "check_ColorAsGrayscale");
  gray->click();
  // These two checks make sure there is something to undo. Ticking the box also disables it, so
  // Reset has to bring back the tick, the enabled state and an empty tool tip.
  ASSERT_TRUE(gray->isChecked());
  ASSERT_FALSE(gray->isEnabled());
  child<QPushButton>(window_.get(), "pdehost_reset")->click();
  EXPECT_FALSE(gray->isChecked());
  EXPECT_TRUE(gray->isEnabled());
  EXPECT_TRUE(gray->toolTip().isEmpty());
  EXPECT_TRUE(child<QPushButton>(window_.get(), "pdehost_saveDefaults")->isEnabled());
}

// A full disk cut the user's lpoptions and the button said nothing.
TEST_F(DialogWindowCupsTest, SaveAsDefaultsOnAFullDiskSaysSoAndKeepsTheFile) {
  SmallTmpfs disk;
  std::string reason;
  // Mounting can fail where the test is run, so that skips the test instead of failing it.
  if (!disk.mount("size=1m,nr_inodes=16", &reason)) GTEST_SKIP() << reason;
  // Declared after the disk and so destroyed before it: HOME is put back before the mount goes
  // away.
  const ScopedEnvironment home({{"HOME", disk.path()}});
  std::filesystem::create_directories(disk.path() + "/.cups");
  const std::string file = disk.path() + "/.cups/lpoptions";
  // The lines belong to a different queue, so any loss of the user's other settings shows in the
  // comparison at the end.
  const std::string before = "Default Zulu\nDest Zulu/draft copies=2\n";
  writeFile(file, before);
  // Comes after the file is written, since nothing would fit afterwards, and before the button is
  // clicked, so that the save is what meets the full disk.
  disk.exhaustBlocks();
  openWindow({"--printer", kQueue}, host::cupsDestinations());
  QString said;
  answerNextMessageBox(QMessageBox::Ok, &said);
  child<QPushButton>(window_.get(), "pdehost_saveDefaults")->click();
  EXPECT_NE(said.indexOf(QString::fromStdString("cannot write the lpoptions file " + file)), -1)
      << said.toStdString();
  EXPECT_EQ(readFile(file), before);
}

// One row of the table at the end: the name for the test, the panel call to refuse, the object
// name of the button to click, and the end of the message that must appear.
struct ButtonRefusal {
  const char* name;
  const char* refused;
  const char* button;
  const char* said;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const ButtonRefusal& c, std::ostream* os) {
  *os << c.name;
}

// The dialog on the bundle whose panel answers no to the calls a test names.
class RefusingPanelButtons : public DialogWindowCupsTest,
                             public testing::WithParamInterface<ButtonRefusal> {
 protected:
  // SetUp() calls this while loading the library, so the other bundle is in place before the test
  // body runs.
  std::string bundle() const override { return refusingBundlePath(); }
};

// Print, Save as Defaults and Reset dropped the panel's answers: a save the
// panel refused still printed or became the queue's defaults.
TEST_P(RefusingPanelButtons, ThePanelsNoIsShownAndNothingIsDone) {
  const ButtonRefusal& c = GetParam();
  // An empty home directory: a save that wrongly went through would create lpoptions here, where
  // its absence can be checked, and not in the home of whoever runs the test.
  const std::string home = makeTempDir("refusing-home");
  const ScopedEnvironment environment({{"HOME", home}});
  openWindow({"--printer", kQueue, "--file", sourcePath("examples/test.pdf")},
             host::cupsDestinations());
  // Set only once the window is open, so the refusal meets the button's call and not the calls
  // made while opening.
  const ScopedEnvironment refusing({{kRefusedCallsVariable, std::string(c.refused)}});
  QString said;
  answerNextMessageBox(QMessageBox::Ok, &said);
  child<QPushButton>(window_.get(), c.button)->click();
  EXPECT_NE(said.indexOf(QString("the panel Color Options ") + c.said), -1) << said.toStdString();
  EXPECT_EQ(window_->printedJob(), 0) << "printed although the panel said no";
  EXPECT_FALSE(std::filesystem::exists(home + "/.cups/lpoptions")) << "the defaults were saved";
}

// Save as Defaults has two rows because it needs the panel's consent to both the save and the
// print, and a no to either must stop it. The names become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Host, RefusingPanelButtons,
    testing::Values(
        ButtonRefusal{"PrintWhenTheSaveIsRefused", "save", "pdehost_print",
                      "could not save its values: the test panel refuses to save"},
        ButtonRefusal{"SaveAsDefaultsWhenTheSaveIsRefused", "save", "pdehost_saveDefaults",
                      "could not save its values: the test panel refuses to save"},
        ButtonRefusal{"SaveAsDefaultsWhenThePrintIsRefused", "print", "pdehost_saveDefaults",
                      "stopped the print"},
        ButtonRefusal{"ResetWhenTheRestoreIsRefused", "restore", "pdehost_reset",
                      "could not restore its values: the test panel refuses to restore"}),
    caseNameOf(&ButtonRefusal::name));

}  // namespace
}  // namespace ZR_NS::test
