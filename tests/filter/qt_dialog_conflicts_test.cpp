// What Qt's print dialog makes of the PPD's generated constraints: its
// printer properties say "There are conflicts in some options" for a queue
// whose choices hold any pair the rules give, and nothing for the PPD's
// defaults or a preset. The queue's choices are its defaults (lpadmin -o),
// which the dialog starts from. Qt's own widgets, found by the names its
// forms give them ("properties", "conflictsLabel").
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "filter/constraint_lines.h"
#include "filter/filter_ppd.h"
#include "support/cups_scheduler.h"
#include "support/loopback_printer.h"
#include "support/private_scheduler_suite.h"

namespace ZR_NS::test {
namespace {

class QtDialogConflicts : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    chmod(useThrowawayHome().c_str(), 0711);
    startScheduler(nullptr);
    if (scheduler_ != nullptr) {
      // Qt's CUPS support asks libcups's default scheduler.
      setenv("CUPS_SERVER", scheduler_->server().c_str(), 1);
      cupsSetServer(scheduler_->server().c_str());
    }
  }
  static void TearDownTestSuite() {
    cupsSetServer(nullptr);
    unsetenv("CUPS_SERVER");
    PrivateSchedulerSuite<>::TearDownTestSuite();
  }

  // A queue of the shipped PPD whose defaults are those choices.
  static std::string queueWith(const std::vector<std::string>& choices) {
    const std::string name = "Qt" + std::to_string(++queues_);
    std::string why;
    EXPECT_TRUE(scheduler_->addQueue(name, generatedPPDPath(), "file:/dev/null", &why)) << why;
    std::vector<std::string> argv{kLpadminPath, "-h", scheduler_->server(), "-p", name};
    for (const std::string& c : choices) argv.insert(argv.end(), {"-o", c});
    const RunResult r = runProgram(argv, scheduler_->clientEnvironment());
    EXPECT_EQ(r.status, 0) << r.err;
    return name;
  }

  // Whether the properties of Qt's print dialog for the queue show the
  // conflicts line; nothing when the dialog has no such widgets.
  static std::optional<bool> qtShowsConflicts(const std::string& queue) {
    QPrinter printer;
    printer.setPrinterName(QString::fromStdString(queue));
    if (printer.printerName() != QString::fromStdString(queue)) return std::nullopt;
    QPrintDialog dialog(&printer);
    dialog.show();
    auto* properties = dialog.findChild<QPushButton*>("properties");
    if (properties == nullptr) return std::nullopt;
    std::optional<bool> shown;
    // The properties dialog runs its own loop: looked at, then closed, in it.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (d == nullptr || d == &dialog || !d->isVisible()) continue;
        if (auto* label = d->findChild<QLabel*>("conflictsLabel")) shown = !label->isHidden();
        d->reject();
      }
    });
    properties->click();
    dialog.reject();
    return shown;
  }

  static inline int queues_ = 0;
};

TEST_F(QtDialogConflicts, MarkEveryPairTheRulesGiveAndNothingForDefaultsOrPresets) {
  OpenPPD ppd = openPPD(generatedPPDPath());
  ASSERT_TRUE(ppd);
  for (const std::vector<std::string>& clean :
       std::vector<std::vector<std::string>>{{},
                                             {"VXQuickColor=Photo"},
                                             {"VXQuickColor=Presentation", "VXEconoMode=True"},
                                             {"VXColorAsGray=True"}}) {
    const std::optional<bool> shown = qtShowsConflicts(queueWith(clean));
    if (!shown) GTEST_SKIP() << "Qt's print dialog has no properties with a conflicts line here";
    EXPECT_FALSE(*shown) << (clean.empty() ? "defaults" : clean.front());
  }
  int pairs = 0;
  for (const RuleConstraints& rc : ruleConstraints(ppd.get())) {
    for (const ConstraintPair& p : rc.pairs) {
      const std::string a = p.conditionKeyword + "=" + p.conditionChoice;
      const std::string b = p.targetKeyword + "=" + p.targetChoice;
      EXPECT_EQ(qtShowsConflicts(queueWith({a, b})), true) << a << " " << b;
      ++pairs;
    }
  }
  EXPECT_EQ(pairs, 13);
}

}  // namespace
}  // namespace ZR_NS::test
