// Accessibility checks shared by the faces' and the profile window's tests:
// the role each kind of control has, the order Tab visits controls in and
// the order a reader meets them, a key pressed on a control.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

// The role each kind of control must have.
inline QAccessible::Role expectedRole(const QWidget* w) {
  if (qobject_cast<const QComboBox*>(w)) return QAccessible::ComboBox;
  if (qobject_cast<const QCheckBox*>(w)) return QAccessible::CheckBox;
  if (qobject_cast<const QPushButton*>(w)) return QAccessible::Button;
  if (qobject_cast<const QLabel*>(w)) return QAccessible::StaticText;
  if (qobject_cast<const QTabBar*>(w)) return QAccessible::PageTabList;
  if (qobject_cast<const QLineEdit*>(w)) return QAccessible::EditableText;
  if (qobject_cast<const QTableView*>(w)) return QAccessible::Table;
  return QAccessible::NoRole;
}

inline std::string nameOf(const QWidget* w) {
  return w->objectName().toStdString();
}

// The controls of `root` that Tab reaches now, in the order Tab visits them.
inline std::vector<QWidget*> focusOrder(QWidget* root) {
  std::vector<QWidget*> order;
  QWidget* w = root;
  for (int steps = 0; steps < 1000; ++steps) {
    w = w->nextInFocusChain();
    if (w == root) break;
    // A widget with a focus proxy (the tab view: its tab bar) hands the
    // focus on and is no stop of its own.
    const bool reachable = (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
                           w->isVisible() && w->isEnabled() && root->isAncestorOf(w);
    if (reachable && std::find(order.begin(), order.end(), w) == order.end()) order.push_back(w);
  }
  return order;
}

// The same controls as a reader meets them: row by row, left to right.
inline std::vector<QWidget*> readingOrder(QWidget* root, std::vector<QWidget*> controls) {
  std::stable_sort(controls.begin(), controls.end(), [root](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapTo(root, QPoint(0, a->height() / 2));
    const QPoint pb = b->mapTo(root, QPoint(0, b->height() / 2));
    // Controls whose middles are within a few pixels share a row.
    if (std::abs(pa.y() - pb.y()) > 4) return pa.y() < pb.y();
    return pa.x() < pb.x();
  });
  return controls;
}

inline std::vector<std::string> names(const std::vector<QWidget*>& widgets) {
  std::vector<std::string> out;
  for (const QWidget* w : widgets) out.push_back(nameOf(w));
  return out;
}

// Space pressed and released on the control, as the keyboard sends it to
// the focused widget.
inline void pressSpace(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
  QApplication::processEvents();
}

}  // namespace ZR_NS::test
