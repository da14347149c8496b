// Tooltips in scripted sessions: resting the pointer on a control, and
// pictures that show the tooltip where it lies on screen.
#pragma once

#include <QPixmap>

#include "platform/names.h"

class QWidget;

namespace ZR_NS::host {

// Shows the widget's tooltip as resting the pointer on its middle does, also
// on a disabled widget; nothing shows for a widget without one.
void hoverOver(QWidget* widget);

// A picture of the target with the tooltip (or the open pop-up list) now on
// screen painted over it; the picture grows to hold one that reaches beyond
// the target.
QPixmap grabWithToolTip(QWidget* target);

}  // namespace ZR_NS::host
