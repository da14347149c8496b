// What is wrong with the keys of the labels and buttons a window shows now:
// one without a mnemonic, one in the other language's form, two that share
// a letter. Each problem is one line naming the control.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/mnemonics.h"

namespace ZR_NS::test {

// appended: the language writes "(&X)" after the text (Japanese); else the
// mark is inside the text. Only visible controls of root count.
inline std::vector<std::string> mnemonicProblems(QWidget* root, bool appended) {
  std::vector<std::string> problems;
  std::map<QChar, std::string> owners;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  for (QWidget* w : all) {
    if (!w->isVisible() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (text.isEmpty()) continue;
    const std::string name = w->objectName().toStdString() + " \"" + text.toStdString() + "\"";
    const QChar key = platform::mnemonicOf(text);
    if (key.isNull()) {
      problems.push_back(name + " has no mnemonic");
      continue;
    }
    if (text.contains(QLatin1String("(&")) != appended) {
      problems.push_back(name + (appended ? " is not in the appended form" : " is appended"));
    }
    if (auto found = owners.find(key); found != owners.end()) {
      problems.push_back(name + " shares its key with " + found->second);
    } else {
      owners[key] = name;
    }
    // Screen readers learn the key from the control's action.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
      QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
      const QStringList keys =
          actions ? actions->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                  : QStringList();
      if (keys.isEmpty()) problems.push_back(name + " offers no key binding");
      if (face && face->text(QAccessible::Name).contains(QLatin1Char('('))) {
        problems.push_back(
            name + " is named with its key: " + face->text(QAccessible::Name).toStdString());
      }
    }
  }
  return problems;
}

}  // namespace ZR_NS::test
