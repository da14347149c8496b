// Small pieces the host's panes are built from: named controls, labels
// that carry their control as buddy (Qt relates the two for screen readers
// and the label's mnemonic focuses the control), pop-ups whose items hold
// the value that goes with the job.
#pragma once

#include <QString>
#include <string>

#include "platform/names.h"

class QComboBox;
class QLabel;
class QWidget;

namespace ZR_NS::host {

inline constexpr int kValueRole = 0x0100;  // Qt::UserRole

template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A label for the control, named <control's name>Label in the host's
// namespace of widget names.
QLabel* labelFor(const QString& text, QWidget* buddy);

void addValueItem(QComboBox* box, const QString& text, const std::string& value);
// Selects the item holding the value, else the first one.
void selectValue(QComboBox* box, const std::string& value);
std::string currentValue(const QComboBox* box);

// A label's or button's text as a sentence shows it: without the mnemonic
// mark ("&Copies:", "部数(&C):") and the trailing colon.
QString plainText(const QString& text);

}  // namespace ZR_NS::host
