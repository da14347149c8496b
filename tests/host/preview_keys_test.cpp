// The preview's sheet arrows by keyboard in the real window: Tab reaches
// them after the pane's controls, and Page Up and Page Down turn the sheets
// while the preview has the focus. They once took clicks only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "host/dialog_window_fixture.h"
#include "host/script/user_input.h"
#include "host/window/preview_widget.h"
#include "support/sample_pdf.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

TEST_F(DialogWindowTest, TabReachesTheSheetArrowsAndPageKeysTurnTheSheets) {
  const std::string pdf = makeTempDir("preview-keys") + "/three.pdf";
  writeFile(pdf, manyPagePdf(3));
  openWindow({"--file", pdf}, {});
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  ASSERT_TRUE(window_->preview()->waitForPicture(30000));
  auto* page = child<QLabel>(window_.get(), "preview_page");
  ASSERT_TRUE(page);
  const QString first = page->text();
  std::string error;
  // Tab from the file field backwards reaches an arrow before it.
  QWidget* next = child<QWidget>(window_.get(), "preview_next");
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->focusPolicy() & Qt::TabFocus);
  bool reached = false;
  child<QWidget>(window_.get(), "pdehost_printerPopup")->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 60 && !reached; ++i) {
    ASSERT_TRUE(host::userPressKey(window_.get(), "Tab", &error)) << error;
    reached = QApplication::focusWidget() == next;
  }
  ASSERT_TRUE(reached) << "Tab never reached the next-sheet arrow";
  ASSERT_TRUE(host::userPressKey(window_.get(), "PgDown", &error)) << error;
  ASSERT_TRUE(window_->preview()->waitForPicture(30000));
  const QString second = page->text();
  EXPECT_NE(second, first);
  ASSERT_TRUE(host::userPressKey(window_.get(), "PgUp", &error)) << error;
  ASSERT_TRUE(window_->preview()->waitForPicture(30000));
  EXPECT_EQ(page->text(), first);
}

}  // namespace
}  // namespace ZR_NS::test
