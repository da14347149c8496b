/*
 * Ties labels to their controls and keeps a job value behind the text of a pop-up's items, so that
 * panes can select and read choices by value.
 */
#include "host/window/pane_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <string>

#include "host/script/outlets.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

// The buddy must have its object name already, since the label's name is derived from it; a name
// without the outlet prefix is kept whole.
QLabel* labelFor(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  // dialog_copies is labelled by pdehost_copiesLabel.
  QString name = buddy->objectName();
  if (name.startsWith(QLatin1String(kDialogOutletPrefix))) {
    name.remove(0, int(std::char_traits<char>::length(kDialogOutletPrefix)));
  }
  label->setObjectName(QLatin1String(kHostWidgetPrefix) + name + QLatin1String("Label"));
  label->setBuddy(buddy);
  // Named by the label, not by its value ("4", "+1"), and without its colon.
  buddy->setAccessibleName(plainText(text));
  return label;
}

void addValueItem(QComboBox* box, const QString& text, const std::string& value) {
  // addItem stores its data under Qt::UserRole, which kValueRole equals, so selectValue and
  // currentValue find it there.
  box->addItem(text, platform::toQt(value));
}

void selectValue(QComboBox* box, const std::string& value) {
  const int at = box->findData(platform::toQt(value), kValueRole);
  box->setCurrentIndex(at >= 0 ? at : (box->count() > 0 ? 0 : -1));
}

std::string currentValue(const QComboBox* box) {
  return platform::fromQt(box->currentData(kValueRole).toString());
}

QString plainText(const QString& text) {
  return platform::nameFromLabel(text);
}

}  // namespace ZR_NS::host
