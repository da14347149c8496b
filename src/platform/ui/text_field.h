// Text field (QLineEdit) with the field editor's operations and the editing
// hooks a subclass overrides. A user change is any change of the text that
// the line edit reports as edited (keys, paste, drop, insert()); changes made
// through setStringValue are the program's own and run no hook.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/widgets.h"

class QLineEdit;

namespace ZR_NS::platform {

// Conversions between UTF-8 and UTF-16 units; malformed input gives the
// replacement character for the bad bytes.
std::u16string utf16FromUtf8(const std::string& s);
std::string utf8FromUtf16(const std::u16string& s);

struct TextRange {
  int32_t location = 0;  // in UTF-16 units
  int32_t length = 0;
};

class TextField : public Control {
 public:
  explicit TextField(QLineEdit* edit);
  ~TextField() override;
  static std::unique_ptr<TextField> create(QWidget* parent = nullptr);  // new widget
  // The widget as a line edit; null when it is not one.
  static QLineEdit* lineEditOf(QWidget* widget);
  QLineEdit* lineEdit() const;

  // UTF-8 text. Setting it ends an editing session without its hooks, as a
  // program's change aborts the user's editing.
  std::string stringValue() const override;
  void setStringValue(const std::string& s) override;
  // The same text as UTF-16 units.
  std::u16string stringValue16() const;
  void setStringValue16(const std::u16string& s);

  // The selection (the caret when its length is 0); setting clamps to the text.
  TextRange selectedRange() const;
  void setSelectedRange(TextRange r);

  // True between the first user change and the end of editing.
  bool isEditing() const { return editing_; }

 protected:
  // Before the first user change of an editing session; stringValue() still
  // answers the text before that change. False refuses the change.
  virtual bool textShouldBeginEditing() { return true; }
  // When editing ends (focus leaves the field, or Return); the answer is
  // informational, the field cannot keep the focus.
  virtual bool textShouldEndEditing() { return true; }
  // After every user change while editing.
  virtual void textDidChange() {}

 private:
  struct Bridge;
  friend struct Bridge;
  void userEdited();
  void editingEnded();

  Bridge* bridge_ = nullptr;  // child object of the line edit
  std::u16string shadow_;     // the text as it stood before the pending change
  bool editing_ = false;
  bool inHook_ = false;
};

}  // namespace ZR_NS::platform
