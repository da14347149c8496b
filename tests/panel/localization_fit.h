// What a layout cuts: every label, check box, button, pop-up and tab label
// below a widget whose size hint (what its text needs in the current font)
// is larger than the geometry the layout gives it; for a tab bar, all its
// tabs together.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

inline std::string cutText(const QWidget* w, const QString& text, QSize needs, QSize has) {
  return w->objectName().toStdString() + " \"" + text.toStdString() + "\" needs " +
         std::to_string(needs.width()) + "x" + std::to_string(needs.height()) + ", has " +
         std::to_string(has.width()) + "x" + std::to_string(has.height());
}

// One line per cut text; none when everything fits. Show the widgets first:
// a tab bar lays out its tabs only when shown. visibleOnly skips what is
// hidden (the panes a window does not show).
inline std::vector<std::string> cutTexts(const QWidget* root, bool visibleOnly = false) {
  std::vector<std::string> cut;
  auto check = [&](const QWidget* w, const QString& text) {
    if (text.isEmpty()) return;
    const QSize needs = w->sizeHint();
    const QSize has = w->size();
    if (needs.width() > has.width() || needs.height() > has.height()) {
      cut.push_back(cutText(w, text, needs, has));
    }
  };
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (visibleOnly && !w->isVisible()) continue;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      if (!label->wordWrap()) check(w, label->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      // The tab bar's scroll arrows and similar parts of Qt's own have no text.
      check(w, button->text());
    } else if (const auto* box = qobject_cast<const QComboBox*>(w)) {
      // A pop-up's hint is as wide as its widest item.
      if (box->count() > 0 && box->sizeHint().width() > box->width()) {
        cut.push_back(cutText(w, box->currentText(), box->sizeHint(), box->size()));
      }
    } else if (const auto* bar = qobject_cast<const QTabBar*>(w)) {
      // The bar is as wide as its tabs need when they fit; narrower, it
      // elides their labels or scrolls.
      QStringList labels;
      for (int i = 0; i < bar->count(); ++i) labels << bar->tabText(i);
      const QSize needs = bar->sizeHint();
      if (needs.width() > bar->width() || needs.height() > bar->height()) {
        cut.push_back(cutText(w, labels.join(QLatin1String(" | ")), needs, bar->size()));
      }
    }
  }
  return cut;
}

}  // namespace ZR_NS::test
