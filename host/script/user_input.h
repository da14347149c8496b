// What a user does to a control, done to the real widget so that the
// control's user signals (and so its actions and filters) run as they would
// for a person. Each answers false with a message in *error when the widget
// is of another kind, the position does not exist or the control is
// disabled; the widget is then unchanged.
#pragma once

#include <string>

#include "platform/names.h"

class QWidget;

namespace ZR_NS::host {

// Picks the item: the index changes and `activated(index)` is emitted.
bool userSelectItem(QWidget* w, int index, std::string* error);
// Clicks the check box when it is not yet in the state (0 off, 1 on).
bool userSetCheck(QWidget* w, int state, std::string* error);
// Clicks the button.
bool userClick(QWidget* w, std::string* error);
// Types the text one key at a time; the field's per-edit filter runs after
// every key. Into a number field the text replaces the number shown.
bool userType(QWidget* w, const std::string& text, std::string* error);
// Inserts the text at the caret as one edit.
bool userPaste(QWidget* w, const std::string& text, std::string* error);
// Selects the table row as a click on it does.
bool userSelectRow(QWidget* w, int row, std::string* error);
// Clicks the check box of a table cell: the model gets setData with the
// toggled Qt::CheckStateRole.
bool userToggleCell(QWidget* w, int row, int column, std::string* error);
// Presses and releases the key (a key sequence's text: "Return", "Escape",
// "Alt+P", "Shift+Tab") on the window as the window system delivers it, so
// that shortcuts and mnemonics take it first; false with a message for a
// name that is no one key.
bool userPressKey(QWidget* window, const std::string& key, std::string* error);

}  // namespace ZR_NS::host
