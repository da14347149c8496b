// VXTextField: a text field that, while the user edits, refuses text that is
// too long or has a malformed extension, removes characters its key type
// refuses, and enables a companion control only while it holds a name.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/key_filters.h"
#include "platform/ui/text_field.h"

namespace ZR_NS {

// The verdict of the length and extension rules on an edited text.
enum class EditVerdict {
  kAccepted,
  kRefusedLength,     // too long: the caret is put back as well
  kRefusedExtension,  // the part before or after the "." is too long, or a second "."
};

// Judges text T against maximum length M and extension length E (E <= 0:
// no extension rule). Lengths are UTF-16 units, compared unsigned.
EditVerdict judgeEditedText(const std::u16string& text, int32_t maxLen, int32_t maxExtension);

// Where the caret goes after a refusal by length: S - (L - length of the
// restored text), kept within the restored text.
int32_t caretAfterRefusal(int32_t selectionStart, int32_t editedLength, int32_t restoredLength);

// Length of the name before the first ".", or of the whole text without one.
int32_t stemLength(const std::u16string& text);

class VXTextField : public platform::TextField {
 public:
  explicit VXTextField(QLineEdit* edit);

  // Both values are kept as 16-bit signed numbers.
  void setMaxLength(int32_t maxLength, int32_t extension);
  void setInputKey(InputKey key);
  // The text a refused edit returns to (the owner sets it with the text).
  void setOldString(const std::string& s);
  // The control enabled only while the field holds a name; not owned.
  void setOperateControl(platform::Control* control);

  int32_t maxLength() const { return maxLen; }
  int32_t maxExtensionLength() const { return maxExtension; }
  InputKey inputKey() const { return inputkey; }
  const std::u16string& oldString() const { return oldValue; }

  // Editing hooks of the field editor.
  bool textShouldBeginEditing() override;
  bool textShouldEndEditing() override;
  // The filter, run after every user change: length and extension rules,
  // character class, companion control. A refused change returns the text to
  // oldValue and leaves oldValue as it was.
  void textDidChange() override;

 protected:
  platform::Control* operateOutlet = nullptr;
  int16_t index = 0;  // kept for the record layout; no operation uses it
  InputKey inputkey = kInputKeyAscii;
  int32_t maxLen = 0;
  int32_t maxExtension = 0;
  std::u16string oldValue;
  // The line edit is its own field editor, so textObj is the field itself.
  platform::TextField* textObj = nullptr;

 private:
  void updateOperateControl();
};

}  // namespace ZR_NS
