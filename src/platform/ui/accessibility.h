// Names for screen readers: what a control is announced as.
#pragma once

#include <QString>

#include "platform/names.h"

class QWidget;

namespace ZR_NS::platform {

// A label's text as the name of the control it labels: without its
// mnemonic mark ("&Copies:", "部数(&C):") and its closing colon ("Quick Color:", "Couleur rapide :"
// and "クイックカラー：" name "Quick Color", "Couleur rapide", "クイックカラー").
QString nameFromLabel(const QString& labelText);

// The name a screen reader announces for the widget: its own accessible
// name, else the name from the label whose buddy it is, else what Qt's
// accessibility interface answers (a button's or check box's text, a
// window's title). Qt on Linux answers a pop-up's selected item there and
// names it by the label relation, which the second step stands for.
QString accessibleName(const QWidget* widget);

// From now on a pop-up that was given an accessible name (its label's, by
// nameBuddyAfterLabel or the host) is announced by it, and its selected
// item as its value: Qt on Linux names a pop-up by its selected item
// ("4", "+1"). Installed once; later calls do nothing.
void namePopUpsByTheirNames();

}  // namespace ZR_NS::platform
