#include "host/window/panel_frame.h"

#include <QStackedLayout>

#include "platform/ui/mnemonics.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::host {

PanelFrame::PanelFrame(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
  setObjectName("pdehost_panelFrame");
  stack_->setContentsMargins(0, 0, 0, 0);
}

QWidget* PanelFrame::embed(platform::View* view) {
  QWidget* w = view ? view->widget() : nullptr;
  if (!w) return nullptr;
  if (stack_->indexOf(w) < 0) {
    // A layout's view has the size its layout gives it, and often no size
    // hint: the frame keeps room for it.
    const QSize natural = w->size().expandedTo(w->sizeHint()).expandedTo(w->minimumSizeHint());
    setMinimumSize(minimumSize().expandedTo(natural));
    stack_->addWidget(w);
  }
  stack_->setCurrentWidget(w);
  w->show();
  // In the window, the panel's keys make way for the window's own.
  platform::refreshMnemonicScopesIn(w);
  return w;
}

QWidget* PanelFrame::current() const {
  return stack_->currentWidget();
}

}  // namespace ZR_NS::host
