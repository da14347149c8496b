// Script steps that must do what they say whatever surrounds them: a sleep
// inside a modal window that closes meanwhile, and a long typed text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <string>

#include "host/script/script_steps.h"
#include "host/script/user_input.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A sleep that began inside a modal window (as after a click that opened
// the profile window) ended when that window closed: the next steps ran
// inside the sleep, and the last one ended the script.
TEST(SleepStep, LastsItsWholeTimeWhenTheModalWindowAroundItCloses) {
  std::vector<host::ParsedStep> steps;
  std::string error;
  ASSERT_TRUE(host::parseSteps({"sleep 1500", "sleep 0"}, &steps, &error)) << error;
  host::ScriptRunner runner(nullptr, nullptr, nullptr, nullptr, std::move(steps));
  // As in a script, which shows no window of its own.
  QApplication::setQuitOnLastWindowClosed(false);
  QDialog modal;
  Clock::time_point start;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      start = Clock::now();
      runner.start();
    });
    // The window closes while the sleep runs.
    QTimer::singleShot(300, &modal, &QDialog::accept);
    modal.exec();
  });
  QApplication::exec();
  QApplication::setQuitOnLastWindowClosed(true);
  EXPECT_FALSE(runner.failed()) << runner.error();
  EXPECT_GE(secondsSince(start), 1.5);
}

// Qt's line edit lays its whole text out after every key: 120,000 keys
// took over nine minutes, 4,000 a second.
TEST(TypeStep, TypesALongTextKeyByKeyInTimeLinearInItsLength) {
  QLineEdit field;
  field.setObjectName("field");
  field.setMaxLength(100000);
  field.show();
  int edits = 0;
  QObject::connect(&field, &QLineEdit::textEdited, [&] { ++edits; });
  const std::string text(20000, 'x');
  std::string error;
  const auto start = Clock::now();
  ASSERT_TRUE(host::userType(&field, text, &error)) << error;
  const double seconds = secondsSince(start);
  EXPECT_EQ(field.text().toStdString(), text);
  EXPECT_EQ(edits, 20000) << "one edit a key, each seen by the field's filter";
  EXPECT_EQ(field.echoMode(), QLineEdit::Normal);
  // Quadratic, this took about half a minute; linear, a tenth of a second.
  EXPECT_LT(seconds, 5 * timingAllowance());
}

}  // namespace
}  // namespace ZR_NS::test
