// Modal loops and the open panel: steps delivered through the event loop run
// inside a modal window, stopModal ends the innermost loop, and the open
// panel can be answered without a user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/widgets.h"
#include "support/case_names.h"

namespace ZR_NS::platform {
namespace {

// Runs `step` from the event loop, as a scripted host delivers its steps.
void later(std::function<void()> step) {
  QTimer::singleShot(0, std::move(step));
}

TEST(ModalLoop, StopModalEndsTheRunWithTheStopCode) {
  QDialog dialog;
  Window window(&dialog);
  Window* seenInside = nullptr;
  later([&] {
    seenInside = modalWindow();
    stopModal();
  });
  EXPECT_EQ(runModalForWindow(&window), kModalResponseStop);
  EXPECT_EQ(seenInside, &window);
  EXPECT_EQ(modalWindow(), nullptr);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(ModalLoop, StepsQueuedOneAfterAnotherRunInsideNestedWindows) {
  QDialog outerDialog, innerDialog;
  Window outer(&outerDialog), inner(&innerDialog);
  std::vector<std::string> log;
  int innerResult = 0;
  // Each step queues the next, like the host's script: open the outer
  // window, open the inner one from inside it, then stop them in turn.
  later([&] {
    log.push_back(modalWindow() == &outer ? "in outer" : "?");
    later([&] {
      log.push_back(modalWindow() == &inner ? "in inner" : "?");
      stopModal();
    });
    innerResult = runModalForWindow(&inner);
    log.push_back(modalWindow() == &outer ? "back in outer" : "?");
    later([&] { stopModal(); });
  });
  EXPECT_EQ(runModalForWindow(&outer), kModalResponseStop);
  EXPECT_EQ(innerResult, kModalResponseStop);
  EXPECT_EQ(log, (std::vector<std::string>{"in outer", "in inner", "back in outer"}));
}

TEST(ModalLoop, StopWithoutARunChangesNothing) {
  stopModal();
  EXPECT_EQ(modalWindow(), nullptr);
  EXPECT_EQ(runModalForWindow(nullptr), kModalResponseAbort);
}

TEST(ModalLoop, ClosingTheWindowEndsTheRunWithItsOwnResult) {
  QDialog dialog;
  Window window(&dialog);
  window.setTitle("Profile Management");
  later([&] { window.close(); });
  EXPECT_EQ(runModalForWindow(&window), QDialog::Rejected);
  EXPECT_EQ(window.title(), "Profile Management");
}

TEST(Window, CenterPutsTheWindowInTheMiddleOfItsParent) {
  QWidget parent;
  parent.setGeometry(100, 100, 400, 300);
  QDialog dialog(&parent);
  dialog.resize(100, 50);
  Window window(&dialog);
  window.center();
  EXPECT_EQ(dialog.geometry().center(), parent.frameGeometry().center());
}

struct AnswerCase {
  const char* answer;
  bool confirmed;
  const char* url;
};

class OpenPanelAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(OpenPanelAnswers, AnswerTheNextRunOnce) {
  const AnswerCase c = GetParam();
  OpenPanel::answerNextRun(c.answer);
  OpenPanel panel;
  EXPECT_EQ(panel.runModalForDirectory("/Library/Printers/GENERIC/ZR450-9/Profiles", "", {"icc"}),
            c.confirmed);
  EXPECT_EQ(panel.url(), c.url);
}

INSTANTIATE_TEST_SUITE_P(Widgets, OpenPanelAnswers,
                         testing::Values(AnswerCase{"/tmp/profile one.icc", true,
                                                    "/tmp/profile one.icc"},
                                         AnswerCase{"", false, ""}),
                         [](const testing::TestParamInfo<AnswerCase>& info) {
                           return std::string(info.param.confirmed ? "file_chosen" : "cancelled");
                         });

// Without an answer the real file dialog runs as a modal loop; stopModal
// ends it as a cancel, and the used answer does not come back.
TEST(OpenPanel, RealDialogRunsModallyAndStopModalCancelsIt) {
  OpenPanel::answerNextRun("/tmp/first.icc");
  OpenPanel panel;
  ASSERT_TRUE(panel.runModalForDirectory("/tmp", "", {".icc", "icm"}));
  bool sawDialog = false;
  later([&] {
    sawDialog = QApplication::activeModalWidget() != nullptr;
    EXPECT_EQ(modalWindow(), nullptr);
    stopModal();
  });
  EXPECT_FALSE(panel.runModalForDirectory("/tmp", "first.icc", {"icc"}));
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(panel.url(), "");
}

}  // namespace
}  // namespace ZR_NS::platform
