// What the window says when something fails: a sentence with what happened
// and what to do, the lower layers' words in the box's Details and on
// standard error.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "host/dialog_window_fixture.h"
#include "host/window/problem_message.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

using host::FailedAction;

TEST(ProblemMessage, ATechnicalReasonGoesToTheDetailsBehindASentenceForTheAction) {
  struct Case {
    FailedAction action;
    const char* reason;
    const char* shownStart;  // of the text shown
    bool details;
  };
  const Case cases[] = {
      {FailedAction::Print,
       "cannot print a.pdf: the print scheduler at 127.0.0.1:42269 cannot be reached",
       "The document was not printed. Check that", true},
      {FailedAction::SaveDefaults,
       "cannot save the defaults of Laser: cannot write the lpoptions file /h/.cups/lpoptions",
       "The defaults were not saved", true},
      {FailedAction::OpenPrinter, "there is no CUPS queue named Gone",
       "This printer cannot be used", true},
      {FailedAction::Reset, "the panel Color Options could not restore its values: -50",
       "The saved defaults could not all be restored", true},
      // Already a sentence for the user: shown as it is.
      {FailedAction::Print, "The page range “3-” cannot be printed. “3-” needs a last page.",
       "The page range “3-” cannot be printed.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const host::ProblemMessage m = host::problemMessage(c.action, c.reason);
    EXPECT_TRUE(m.text.startsWith(QString::fromUtf8(c.shownStart))) << m.text.toStdString();
    EXPECT_TRUE(m.text.front().isUpper());
    EXPECT_TRUE(m.text.endsWith(QLatin1Char('.')));
    // No address nor path in the sentence.
    EXPECT_EQ(m.text.indexOf(QLatin1String("127.0.0.1")), -1);
    EXPECT_EQ(m.details.isEmpty(), !c.details);
    if (c.details) {
      EXPECT_EQ(m.details.toStdString(), c.reason);
    }
  }
}

// The window once showed "cannot print …: the print scheduler at HOST:PORT
// cannot be reached" as its whole message.
TEST_F(DialogWindowTest, PrintingWithoutASchedulerSaysWhatToDoAndKeepsTheAddressInTheDetails) {
  const std::string pdf = sourcePath("examples/test.pdf");
  // A port nothing listens on.
  const ScopedEnvironment scheduler({{"CUPS_SERVER", std::string("127.0.0.1:9")}});
  openWindow({"--file", pdf}, {});
  QString text, details;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    text = box->text();
    details = box->detailedText();
    box->button(QMessageBox::Ok)->click();
  });
  child<QPushButton>(window_.get(), "pdehost_print")->click();
  EXPECT_TRUE(text.startsWith(QLatin1String("The document was not printed.")))
      << text.toStdString();
  EXPECT_EQ(text.indexOf(QLatin1String("127.0.0.1")), -1) << text.toStdString();
  EXPECT_NE(details.indexOf(QLatin1String("cannot print")), -1) << details.toStdString();
}

}  // namespace
}  // namespace ZR_NS::test
