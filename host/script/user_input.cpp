#include "host/script/user_input.h"

#include <QKeySequence>
#include <QPointer>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <algorithm>

#include "platform/ui/qt_text.h"

// Qt's own entry for a key that may be a shortcut (QtTest delivers keys
// through it too): the shortcut map, mnemonics included, takes the key
// before any widget sees it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace ZR_NS::host {

namespace {

// Qt's animated click lasts 100 ms; a wait never goes far beyond it.
constexpr qint64 kLongestAnimatedClickMs = 1000;
constexpr int kAnimatedClickSliceMs = 10;

std::string nameOf(const QWidget* w) {
  return platform::fromQt(w->objectName());
}

// Casts the widget and demands that it is enabled, or fills *error and gives null. The widget must
// not be null, since the message reads its name.
template <class T>
T* as(QWidget* w, const char* what, std::string* error) {
  T* t = qobject_cast<T*>(w);
  if (!t) {
    *error = nameOf(w) + " is not " + what;
    return nullptr;
  }
  if (!t->isEnabled()) {
    *error = nameOf(w) + " is disabled";
    return nullptr;
  }
  return t;
}

// Gives the control the focus a person's click or key would give it.
void focus(QWidget* w) {
  // The mouse reason matters for a line edit: focus by Tab would select its whole text, and the
  // next key would replace it.
  if (w->focusPolicy() != Qt::NoFocus) w->setFocus(Qt::MouseFocusReason);
}

// The key code a keyboard would send with this text, for the few keys a
// line edit treats by code.
int keyCodeFor(const QString& unit) {
  const QChar c = unit.at(0);
  // Both "a" and "A" give 65, which is Qt::Key_A; the case travels in the event's text. Other
  // characters, such as "-" or "é", are carried by the text alone.
  if (c.unicode() < 0x80 && c.isLetterOrNumber()) return c.toUpper().unicode();
  if (c == QLatin1Char(' ')) return Qt::Key_Space;
  return Qt::Key_unknown;
}

// A button's mnemonic presses it down and clicks it a tenth of a second
// later (animateClick): the key is done once that click is, as it is for a
// person, before the next step looks.
void waitForAnimatedClicks(QWidget* window) {
  QPointer<QWidget> watched(window);
  QElapsedTimer waited;
  waited.start();
  while (watched && waited.elapsed() < kLongestAnimatedClickMs) {
    const QList<QAbstractButton*> buttons = watched->findChildren<QAbstractButton*>();
    if (std::none_of(buttons.begin(), buttons.end(),
                     [](const QAbstractButton* b) { return b->isDown(); })) {
      return;
    }
    QApplication::processEvents(QEventLoop::AllEvents, kAnimatedClickSliceMs);
    QThread::msleep(1);
  }
}

}  // namespace

bool userSelectItem(QWidget* w, int index, std::string* error) {
  auto* box = as<QComboBox>(w, "a pop-up", error);
  if (!box) return false;
  if (index < 0 || index >= box->count()) {
    *error = nameOf(w) + " has no item " + std::to_string(index) + " (it has " +
             std::to_string(box->count()) + ")";
    return false;
  }
  focus(box);
  // setCurrentIndex() does not emit activated, which Qt keeps for a user's choice. It is emitted
  // even when the item was already current, as picking it again does.
  box->setCurrentIndex(index);
  Q_EMIT box->activated(index);
  return true;
}

bool userSetCheck(QWidget* w, int state, std::string* error) {
  auto* box = as<QCheckBox>(w, "a check box", error);
  if (!box) return false;
  if (state != 0 && state != 1) {
    *error = "a check box state is 0 or 1";
    return false;
  }
  // A mixed box counts as not checked: state 1 clicks it, state 0 leaves it mixed. No click is
  // made when the state already fits, because it would flip the box.
  if ((box->checkState() == Qt::Checked) != (state == 1)) {
    focus(box);
    box->click();
  }
  return true;
}

bool userClick(QWidget* w, std::string* error) {
  auto* button = as<QAbstractButton>(w, "a button", error);
  if (!button) return false;
  focus(button);
  // The focus moves first, so a line edit that loses it finishes its edit before the click runs.
  // If the click opens a modal loop, this call returns only when that loop ends, and the button is
  // not touched afterwards.
  button->click();
  return true;
}

bool userType(QWidget* w, const std::string& text, std::string* error) {
  QWidget* edit = nullptr;
  if (auto* number = qobject_cast<QSpinBox*>(w)) {
    if (!number->isEnabled()) {
      *error = nameOf(w) + " is disabled";
      return false;
    }
    // A person types a count over the one shown.
    focus(number);
    number->selectAll();
    edit = number;
  } else {
    edit = as<QLineEdit>(w, "a text field", error);
    if (!edit) return false;
    focus(edit);
  }
  const QString all = platform::toQt(text);
  // A line edit lays its whole text out again after every key, which made
  // a long text take the square of its length. Nothing is shown meanwhile
  // (the keys, the edits and the field's filters stay as they were) and the
  // text is laid out once at the end.
  auto* line = qobject_cast<QLineEdit*>(edit);
  if (!line) {
    if (auto* number = qobject_cast<QSpinBox*>(edit)) line = number->findChild<QLineEdit*>();
  }
  const QLineEdit::EchoMode shown = line ? line->echoMode() : QLineEdit::Normal;
  if (line) line->setEchoMode(QLineEdit::NoEcho);
  for (qsizetype i = 0; i < all.size();) {
    // A surrogate pair is one key.
    const qsizetype n = (all.at(i).isHighSurrogate() && i + 1 < all.size()) ? 2 : 1;
    const QString unit = all.mid(i, n);
    i += n;
    QKeyEvent press(QEvent::KeyPress, keyCodeFor(unit), Qt::NoModifier, unit);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, keyCodeFor(unit), Qt::NoModifier, unit);
    QApplication::sendEvent(edit, &release);
  }
  if (line) line->setEchoMode(shown);
  return true;
}

bool userPaste(QWidget* w, const std::string& text, std::string* error) {
  auto* edit = as<QLineEdit>(w, "a text field", error);
  if (!edit) return false;
  focus(edit);
  // insert() is one edit: textEdited fires once, as for a paste.
  edit->insert(platform::toQt(text));
  return true;
}

bool userSelectRow(QWidget* w, int row, std::string* error) {
  auto* table = as<QTableView>(w, "a table", error);
  if (!table) return false;
  QAbstractItemModel* model = table->model();
  if (!model || row < 0 || row >= model->rowCount()) {
    *error = nameOf(w) + " has no row " + std::to_string(row);
    return false;
  }
  focus(table);
  const QModelIndex index = model->index(row, 0);
  if (QItemSelectionModel* sel = table->selectionModel()) {
    // Drops the earlier selection and takes the whole row, not just the cell in column 0. The
    // selection model emits no mouse signals, so pressed and clicked follow by hand, in the order
    // of a real click.
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  Q_EMIT table->pressed(index);
  Q_EMIT table->clicked(index);
  return true;
}

bool userToggleCell(QWidget* w, int row, int column, std::string* error) {
  auto* table = as<QTableView>(w, "a table", error);
  if (!table) return false;
  QAbstractItemModel* model = table->model();
  if (!model || row < 0 || row >= model->rowCount() || column < 0 ||
      column >= model->columnCount()) {
    *error = nameOf(w) + " has no cell " + std::to_string(row) + " " + std::to_string(column);
    return false;
  }
  const QModelIndex index = model->index(row, column);
  const QVariant current = index.data(Qt::CheckStateRole);
  // A click on a two-state box flips it; a mixed box becomes checked.
  const Qt::CheckState next =
      (current.isValid() && current.toInt() == Qt::Checked) ? Qt::Unchecked : Qt::Checked;
  focus(table);
  // The change goes straight to the model, so the table's pressed and clicked signals are not
  // emitted here.
  model->setData(index, static_cast<int>(next), Qt::CheckStateRole);
  return true;
}

bool userPressKey(QWidget* window, const std::string& key, std::string* error) {
  const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(key));
  if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
    *error = "\"" + key + "\" is no key: give one such as Return, Escape, Tab or Alt+P";
    return false;
  }
  const Qt::Key code = sequence[0].key();
  const Qt::KeyboardModifiers modifiers = sequence[0].keyboardModifiers();
  QString text;
  switch (code) {
    case Qt::Key_Return:
      text = QStringLiteral("\r");
      break;
    case Qt::Key_Escape:
      text = QStringLiteral("\x1b");
      break;
    case Qt::Key_Tab:
      text = QStringLiteral("\t");
      break;
    default:
      if (code >= Qt::Key_A && code <= Qt::Key_Z) text = QChar(u'a' + (code - Qt::Key_A));
      break;
  }
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != window->window()) target = window->window();
  // Mnemonics and the window's shortcuts answer only in the active window,
  // and with no window manager (offscreen, a bare X server) none is made
  // active: the key goes to the window a person would be typing into.
  QWidget* top = target->window();
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
  }
  if (!qt_sendShortcutOverrideEvent(target, 0, code, modifiers, text, false, 1)) {
    QPointer<QWidget> receiver(target);
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (receiver) {
      QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
      QApplication::sendEvent(receiver, &release);
    }
  }
  waitForAnimatedClicks(top);
  return true;
}

}  // namespace ZR_NS::host
