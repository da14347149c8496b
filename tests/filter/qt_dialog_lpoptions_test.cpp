// What Qt's print dialog shows of a queue's saved options (lpoptions), for
// the README's comparison: two-sided printing and the paper size, but not
// copies, pages per sheet, reverse order, orientation or collate. Qt's own
// widgets, found by the names its forms give them.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <map>
#include <string>

#include "support/cups_scheduler.h"
#include "support/private_scheduler_suite.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

class QtDialogLpoptions : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    chmod(useThrowawayHome().c_str(), 0711);
    startScheduler(nullptr);
    if (scheduler_ != nullptr) {
      setenv("CUPS_SERVER", scheduler_->server().c_str(), 1);
      cupsSetServer(scheduler_->server().c_str());
    }
  }
  static void TearDownTestSuite() {
    cupsSetServer(nullptr);
    unsetenv("CUPS_SERVER");
    PrivateSchedulerSuite<>::TearDownTestSuite();
  }
};

// The dialog's and its properties' choices, by widget name; empty when
// this Qt's dialog has other forms.
std::map<std::string, std::string> qtShows(const std::string& queue) {
  std::map<std::string, std::string> shown;
  QPrinter printer;
  printer.setPrinterName(QString::fromStdString(queue));
  if (printer.printerName() != QString::fromStdString(queue)) return shown;
  QPrintDialog dialog(&printer);
  dialog.show();
  auto read = [&shown](QWidget* root) {
    if (auto* w = root->findChild<QSpinBox*>("copies"))
      shown["copies"] = std::to_string(w->value());
    for (const char* name : {"collate", "reverse"}) {
      if (auto* w = root->findChild<QCheckBox*>(name)) shown[name] = w->isChecked() ? "1" : "0";
    }
    for (const char* name : {"duplexLong", "landscape"}) {
      if (auto* w = root->findChild<QRadioButton*>(name)) shown[name] = w->isChecked() ? "1" : "0";
    }
    for (const char* name : {"pageSizeCombo", "pagesPerSheetCombo"}) {
      if (auto* w = root->findChild<QComboBox*>(name)) shown[name] = w->currentText().toStdString();
    }
  };
  read(&dialog);
  if (auto* properties = dialog.findChild<QPushButton*>("properties")) {
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (d == nullptr || d == &dialog || !d->isVisible()) continue;
        read(d);
        d->reject();
      }
    });
    properties->click();
  }
  dialog.reject();
  return shown;
}

TEST_F(QtDialogLpoptions, ShowsTwoSidedAndThePaperSizeButNotCopiesPagesPerSheetOrReverse) {
  std::string why;
  ASSERT_TRUE(scheduler_->addQueue("Saved", sourcePath("tests/fixtures/host/other_model.ppd"),
                                   "file:/dev/null", &why))
      << why;
  const std::string home = useThrowawayHome();
  std::filesystem::create_directories(home + "/.cups");
  writeFile(home + "/.cups/lpoptions",
            "Dest Saved copies=2 number-up=4 outputorder=reverse PageSize=A4 "
            "Duplex=DuplexNoTumble sides=two-sided-long-edge Collate=False "
            "orientation-requested=4\n");
  const ScopedEnvironment env({{"HOME", home}});
  const auto shown = qtShows("Saved");
  std::filesystem::remove(home + "/.cups/lpoptions");
  if (shown.size() < 7) GTEST_SKIP() << "Qt's print dialog has other forms here";
  // Taken from lpoptions.
  EXPECT_EQ(shown.at("duplexLong"), "1");
  EXPECT_EQ(shown.at("pageSizeCombo"), "A4");
  // Left at Qt's own defaults.
  EXPECT_EQ(shown.at("copies"), "1");
  EXPECT_EQ(shown.at("reverse"), "0");
  EXPECT_EQ(shown.at("collate"), "1");
  EXPECT_EQ(shown.at("landscape"), "0");
  EXPECT_EQ(shown.at("pagesPerSheetCombo").substr(0, 1), "1");
}

}  // namespace
}  // namespace ZR_NS::test
