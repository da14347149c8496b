#include "platform/ui/text_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>

namespace ZR_NS::platform {

// Forwards the line edit's signals and focus events to the field; it lives
// as a child of the line edit, so it goes with the widget.
struct TextField::Bridge : QObject {
  Bridge(QLineEdit* edit, TextField* field) : QObject(edit), field_(field) {
    edit->installEventFilter(this);
    QObject::connect(edit, &QLineEdit::textEdited, this, [this] {
      if (field_) field_->userEdited();
    });
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, edit] {
      // Read the widget: the signal's text may be older than a hook's restore.
      if (field_ && !field_->inHook_) field_->shadow_ = edit->text().toStdU16String();
    });
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this] {
      if (field_) field_->editingEnded();
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && field_) field_->editingEnded();
    return QObject::eventFilter(watched, event);
  }

  TextField* field_;
};

namespace {

QString toQString(const std::u16string& s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// The caret and selection of a line edit, to put back after its text is
// swapped for a moment.
struct Caret {
  int cursor = 0;
  int selectionStart = -1;
  int selectionLength = 0;

  static Caret of(const QLineEdit* e) {
    return {e->cursorPosition(), e->selectionStart(), static_cast<int>(e->selectedText().size())};
  }
  void applyTo(QLineEdit* e) const {
    if (selectionStart >= 0 && selectionLength > 0) {
      const bool caretAtStart = cursor == selectionStart;
      e->setSelection(caretAtStart ? selectionStart + selectionLength : selectionStart,
                      caretAtStart ? -selectionLength : selectionLength);
    } else {
      e->setCursorPosition(cursor);
    }
  }
};

}  // namespace

std::u16string utf16FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdU16String();
}

std::string utf8FromUtf16(const std::u16string& s) {
  return toQString(s).toStdString();
}

TextField::TextField(QLineEdit* edit) : Control(edit) {
  if (!edit) return;
  shadow_ = edit->text().toStdU16String();
  bridge_ = new Bridge(edit, this);
}

TextField::~TextField() {
  if (lineEdit() && bridge_) {
    bridge_->field_ = nullptr;
    delete bridge_;
  }
}

std::unique_ptr<TextField> TextField::create(QWidget* parent) {
  ensureApplication();
  return std::make_unique<TextField>(new QLineEdit(parent));
}

QLineEdit* TextField::lineEditOf(QWidget* widget) {
  return qobject_cast<QLineEdit*>(widget);
}

QLineEdit* TextField::lineEdit() const {
  return qobject_cast<QLineEdit*>(widget());
}

std::string TextField::stringValue() const {
  const QLineEdit* e = lineEdit();
  return e ? e->text().toStdString() : std::string();
}

void TextField::setStringValue(const std::string& s) {
  setStringValue16(QString::fromStdString(s).toStdU16String());
}

std::u16string TextField::stringValue16() const {
  const QLineEdit* e = lineEdit();
  return e ? e->text().toStdU16String() : std::u16string();
}

void TextField::setStringValue16(const std::u16string& s) {
  QLineEdit* e = lineEdit();
  if (!e) return;
  // Inside a hook the change belongs to the running edit; otherwise it is
  // the program's and ends the session.
  if (!inHook_) editing_ = false;
  e->setText(toQString(s));
  if (!inHook_) shadow_ = s;
}

TextRange TextField::selectedRange() const {
  const QLineEdit* e = lineEdit();
  if (!e) return {};
  if (e->hasSelectedText()) {
    return {e->selectionStart(), static_cast<int32_t>(e->selectedText().size())};
  }
  return {e->cursorPosition(), 0};
}

void TextField::setSelectedRange(TextRange r) {
  QLineEdit* e = lineEdit();
  if (!e) return;
  const int32_t size = static_cast<int32_t>(e->text().size());
  const int32_t location = std::clamp(r.location, 0, size);
  const int32_t length = std::clamp(r.length, 0, size - location);
  if (length == 0) {
    e->setCursorPosition(location);
  } else {
    e->setSelection(location, length);
  }
}

void TextField::userEdited() {
  QLineEdit* e = lineEdit();
  if (!e || inHook_) return;
  inHook_ = true;
  if (!editing_) {
    // The session starts with this change: let the hook see the text as it
    // stood before it, then put the change back.
    const QString edited = e->text();
    const Caret caret = Caret::of(e);
    {
      const QSignalBlocker block(e);
      e->setText(toQString(shadow_));
    }
    if (!textShouldBeginEditing()) {
      inHook_ = false;
      return;
    }
    {
      const QSignalBlocker block(e);
      e->setText(edited);
      caret.applyTo(e);
    }
    editing_ = true;
  }
  textDidChange();
  if (QLineEdit* still = lineEdit()) shadow_ = still->text().toStdU16String();
  inHook_ = false;
}

void TextField::editingEnded() {
  if (!editing_) return;
  editing_ = false;
  textShouldEndEditing();
}

}  // namespace ZR_NS::platform
