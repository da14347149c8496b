/*
 * Stores what a control tells the user as dynamic properties on its Qt widget and derives the
 * tooltip from them. The disabled reason and the conflict text have separate properties, and
 * composeToolTip joins them after either changes, so the two setters can be called in any order. A
 * conflict also gets an icon label, made on first need, remembered in a property and reused; an
 * event filter moves it along with the control. UserChangeWatch stands apart and passes user
 * changes on to a callback.
 */
#include "platform/ui/control_hints.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "platform/ui/qt_text.h"
#include "platform/ui/widget_support.h"

namespace ZR_NS::platform {

namespace {

// Private properties: the two parts of the tooltip, the icon beside.
constexpr const char* kDisabledReasonProperty = "zrDisabledReason";
constexpr const char* kConflictTextProperty = "zrConflictText";
constexpr const char* kWarningIconProperty = "zrWarningIcon";
constexpr int kIconSize = 16;
constexpr int kIconGap = 4;

// Keeps the warning icon just right of its control, shown with it.
class IconFollower : public QObject {
 public:
  // The icon owns its follower, so the event filter goes when the icon is deleted.
  IconFollower(QWidget* control, QLabel* icon) : QObject(icon), control_(control), icon_(icon) {
    control->installEventFilter(this);
    place();
  }
  void place() {
    // The control and its icon are siblings and either may be destroyed first, hence the guarded
    // pointer.
    if (!control_) return;
    const QRect g = control_->geometry();
    // QRect::right() is left + width - 1, hence the + 1. A control at (10, 20) sized 100 x 26 has
    // right() 109, so the icon goes to x = 114, y = 25.
    icon_->move(g.right() + 1 + kIconGap, g.top() + (g.height() - kIconSize) / 2);
    icon_->setVisible(control_->isVisibleTo(control_->parentWidget()));
    icon_->raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        place();
        break;
      default:
        break;
    }
    // Passes the event on, so that the control still handles it itself.
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> control_;
  QLabel* icon_;
};

QLabel* warningIcon(QWidget* control) {
  // Before the first warning the property is unset, which gives null here.
  return qobject_cast<QLabel*>(control->property(kWarningIconProperty).value<QObject*>());
}

// The tooltip is the reason it is disabled, then the conflict.
void composeToolTip(QWidget* w) {
  QStringList parts;
  for (const char* name : {kDisabledReasonProperty, kConflictTextProperty}) {
    const QString part = w->property(name).toString();
    if (!part.isEmpty()) parts << part;
  }
  // Replaces any earlier tooltip; with both parts empty it clears it.
  w->setToolTip(parts.join(QLatin1Char('\n')));
}

QStringList toQtList(const std::vector<std::string>& items) {
  QStringList list;
  for (const auto& item : items) list << toQt(item);
  return list;
}

}  // namespace

void setDisabledReason(View* control, const std::string& reason) {
  QWidget* w = control ? control->widget() : nullptr;
  if (!w) return;
  w->setProperty(kDisabledReasonProperty, toQt(reason));
  composeToolTip(w);
}

void setConflictWarning(View* control, const std::vector<std::string>& keywords,
                        const std::string& text) {
  QWidget* w = control ? control->widget() : nullptr;
  if (!w) return;
  const bool conflicting = !keywords.empty();
  w->setProperty(kConflictsProperty, toQtList(keywords));
  w->setProperty(kConflictTextProperty, conflicting ? toQt(text) : QString());
  composeToolTip(w);
  QLabel* icon = warningIcon(w);
  if (!conflicting) {
    if (icon) icon->hide();
    return;
  }
  // The icon is a child of the control's parent, so a control without one gets only the properties
  // and the tooltip.
  if (!icon && w->parentWidget()) {
    // Unnamed, so that it is no outlet of the layout.
    icon = new QLabel(w->parentWidget());
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    icon->setPixmap(warning.pixmap(kIconSize, kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    w->setProperty(kWarningIconProperty, QVariant::fromValue<QObject*>(icon));
    new IconFollower(w, icon);
  }
  if (!icon) return;
  icon->setToolTip(toQt(text));
  // A screen reader announces the icon as what it warns of, the warning's
  // own words ("Conflicts with …"), with no frame that says it twice.
  icon->setAccessibleName(toQt(text));
  icon->setVisible(w->isVisibleTo(w->parentWidget()));
}

void setConflictPairs(View* view, const std::vector<std::string>& pairs) {
  if (QWidget* w = view ? view->widget() : nullptr) {
    w->setProperty(kConflictPairsProperty, toQtList(pairs));
  }
}

UserChangeWatch::UserChangeWatch(std::function<void()> changed)
    : changed_(std::move(changed)), context_(std::make_unique<QObject>()) {}

UserChangeWatch::~UserChangeWatch() = default;

bool UserChangeWatch::watch(View* control) {
  QWidget* w = control ? control->widget() : nullptr;
  // The callback must not be empty, as it is called unchecked. context_ is declared after changed_
  // and so is destroyed before it.
  return w && connectUserAction(w, context_.get(), [this] { changed_(); });
}

}  // namespace ZR_NS::platform
