/*
 * Turns a failed action and its reason into a warning box. A reason that reads as a sentence
 * becomes the whole message; otherwise a fixed sentence chosen by action is shown and the reason
 * goes to the details. The reason is also logged unchanged.
 */
#include "host/window/problem_message.h"

#include <QMessageBox>
#include <iostream>

#include "host/host_texts.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

namespace {

struct ActionRow {
  FailedAction action;
  HostText text;
};

constexpr ActionRow kActionTable[] = {
    {FailedAction::Print, HostText::PrintFailedMessage},
    {FailedAction::OpenPrinter, HostText::OpenPrinterFailedMessage},
    {FailedAction::SaveDefaults, HostText::SaveDefaultsFailedMessage},
    {FailedAction::Reset, HostText::ResetFailedMessage},
};

// Looks only at the first and last character after trimming: "Page 9 is missing." passes, "lpr:
// error 5" fails on its small first letter.
bool isSentence(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || !t.front().isUpper()) return false;
  for (const QChar end : {QChar(u'.'), QChar(u'?'), QChar(u'!'), QChar(u'\u3002')}) {
    if (t.endsWith(end)) return true;
  }
  return false;
}

}  // namespace

ProblemMessage problemMessage(FailedAction action, const std::string& reason) {
  const QString told = platform::toQt(reason);
  if (isSentence(told)) return {told, {}};
  // An action without a row in the table keeps this text.
  HostText text = HostText::PrintFailedMessage;
  for (const auto& row : kActionTable) {
    if (row.action == action) text = row.text;
  }
  return {hostText(text), told};
}

void showProblem(QWidget* parent, const QString& title, FailedAction action,
                 const std::string& reason) {
  // Written before the box opens, because exec() blocks until the user answers.
  std::cerr << "pde-host: " << reason << std::endl;
  const ProblemMessage message = problemMessage(action, reason);
  QMessageBox box(QMessageBox::Warning, title, message.text, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("pdehost_problem"));
  if (!message.details.isEmpty()) box.setDetailedText(message.details);
  box.exec();
}

}  // namespace ZR_NS::host
