#include "host/script/tool_tip_shot.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

namespace ZR_NS::host {

namespace {

// The window Qt shows a tooltip in, or null when none is on screen.
QWidget* shownToolTip() {
  if (!QToolTip::isVisible()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowType() == Qt::ToolTip && w->isVisible()) return w;
  }
  return nullptr;
}

}  // namespace

void hoverOver(QWidget* widget) {
  const QPoint middle = widget->rect().center();
  QHelpEvent help(QEvent::ToolTip, middle, widget->mapToGlobal(middle));
  QApplication::sendEvent(widget, &help);
}

QPixmap grabWithToolTip(QWidget* target) {
  QPixmap shot = target->grab();
  QWidget* tip = shownToolTip();
  // An open pop-up list lies over the window the same way.
  if (!tip) tip = QApplication::activePopupWidget();
  if (!tip || !tip->isVisible()) return shot;
  const QRect tipRect(target->mapFromGlobal(tip->mapToGlobal(QPoint(0, 0))), tip->size());
  const QRect all = QRect(QPoint(0, 0), target->size()).united(tipRect);
  QPixmap canvas(all.size() * shot.devicePixelRatio());
  canvas.setDevicePixelRatio(shot.devicePixelRatio());
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.drawPixmap(-all.topLeft(), shot);
  painter.drawPixmap(tipRect.topLeft() - all.topLeft(), tip->grab());
  return canvas;
}

}  // namespace ZR_NS::host
