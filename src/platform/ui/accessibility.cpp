#include "platform/ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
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

namespace {

// A pop-up as Qt's own interface shows it, but named by its name.
class NamedPopUp : public QAccessibleWidget {
 public:
  explicit NamedPopUp(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    auto* box = static_cast<QComboBox*>(widget());
    if (t == QAccessible::Value) return box->currentText();
    if (t == QAccessible::Name) {
      return box->accessibleName().isEmpty() ? box->currentText() : box->accessibleName();
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = static_cast<QComboBox*>(widget())->view()->isVisible();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      static_cast<QComboBox*>(widget())->showPopup();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
};

QAccessibleInterface* popUpFactory(const QString&, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  // An editable pop-up is a text field first; Qt's own serves it. One
  // named later (its label comes after it) is asked for its name then.
  if (!box || box->isEditable()) return nullptr;
  return new NamedPopUp(box);
}

}  // namespace

void namePopUpsByTheirNames() {
  static const bool installed = [] {
    QAccessible::installFactory(popUpFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace ZR_NS::platform
