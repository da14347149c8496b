/*
 * Writes a 64-bit value as a dynamic property onto the widget behind a view.
 */
#include "platform/ui/view_state.h"

#include <QVariant>
#include <QWidget>

namespace ZR_NS::platform {

void setReportedState(View* view, const char* name, int64_t value) {
  if (QWidget* w = view ? view->widget() : nullptr)
    w->setProperty(name, QVariant::fromValue(value));
}

}  // namespace ZR_NS::platform
