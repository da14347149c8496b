#include "platform/ui/accessibility.h"

#include <QAccessible>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace ZR_NS::platform {

QString nameFromLabel(const QString& labelText) {
  // The mnemonic mark, as Qt strips it for screen readers: "&Copies:",
  // "部数(&C):"; "&&" is a plain "&".
  static const QRegularExpression kBracketedMark(QStringLiteral("\\(&[^&)]\\)"));
  QString name = labelText;
  name.remove(kBracketedMark);
  for (qsizetype at = name.indexOf(u'&'); at >= 0; at = name.indexOf(u'&', at + 1)) {
    name.remove(at, 1);
  }
  name = name.trimmed();
  for (const QChar colon : {QChar(u':'), QChar(u'\uFF1A')}) {
    if (name.endsWith(colon)) {
      name.chop(1);
      name = name.trimmed();  // also the no-break space before a French colon
    }
  }
  return name;
}

QString accessibleName(const QWidget* widget) {
  if (!widget) return {};
  if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
  for (const QLabel* label : widget->window()->findChildren<QLabel*>()) {
    if (label->buddy() == widget) return nameFromLabel(label->text());
  }
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
  return face ? face->text(QAccessible::Name) : QString();
}

}  // namespace ZR_NS::platform
