// A failure as the window tells it: a sentence that says what happened and
// what the user can do, with the technical words kept for the box's
// Details part and standard error.
#pragma once

#include <QString>
#include <string>

#include "platform/names.h"

class QWidget;

namespace ZR_NS::host {

enum class FailedAction { Print, OpenPrinter, SaveDefaults, Reset };

struct ProblemMessage {
  QString text;     // shown
  QString details;  // the Details part; empty when the text says it all
};

// The message for a failure of the action with the reason the lower layers
// gave. A reason that is already a sentence for the user (a capital first,
// a full stop last, such as a page range's) is shown as it is.
ProblemMessage problemMessage(FailedAction action, const std::string& reason);

// Shows it in a warning box over parent (modal, answered by OK) and writes
// the reason on standard error.
void showProblem(QWidget* parent, const QString& title, FailedAction action,
                 const std::string& reason);

}  // namespace ZR_NS::host
