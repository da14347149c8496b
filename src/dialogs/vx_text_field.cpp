/*
 * Checks a text field after each user change and either puts back the last accepted text or keeps
 * the new one with refused characters filtered out. textDidChange passes the text to
 * judgeEditedText, which only decides; the restoring, filtering and caret moves happen in the
 * field. oldValue links one edit to the next, so it must hold an accepted text before the first
 * change arrives.
 */
#include "dialogs/vx_text_field.h"

#include <algorithm>

#include "dialogs/key_filters.h"

namespace ZR_NS {
namespace {

constexpr char16_t kExtensionDot = u'.';

int32_t unitCount(const std::u16string& s) {
  return static_cast<int32_t>(s.size());
}

}  // namespace

EditVerdict judgeEditedText(const std::u16string& text, int32_t maxLen, int32_t maxExtension) {
  const int32_t length = unitCount(text);
  const size_t dot = text.find(kExtensionDot);
  const bool hasDot = dot != std::u16string::npos;

  int32_t limit = maxLen;
  // Without a dot yet, room is kept for one and a full extension: with maxLen 12 and maxExtension
  // 3, a bare name may have 8 units.
  if (maxExtension > 0 && !hasDot) limit = maxLen - 1 - maxExtension;
  // Compared unsigned, a negative limit becomes a huge one, so no length is refused here.
  if (static_cast<uint32_t>(length) > static_cast<uint32_t>(limit)) {
    return EditVerdict::kRefusedLength;
  }
  if (maxExtension <= 0 || !hasDot) return EditVerdict::kAccepted;

  const auto position = static_cast<int32_t>(dot);
  if (position > maxLen - 1 - maxExtension) return EditVerdict::kRefusedExtension;
  // The dot itself counts in length - position, hence the + 1: with maxExtension 3, "a.txt" gives
  // 4 and passes, "a.text" gives 5 and is refused.
  if (length - position > maxExtension + 1) return EditVerdict::kRefusedExtension;
  if (length > 1 && text.find(kExtensionDot, dot + 1) != std::u16string::npos) {
    return EditVerdict::kRefusedExtension;
  }
  return EditVerdict::kAccepted;
}

int32_t caretAfterRefusal(int32_t selectionStart, int32_t editedLength, int32_t restoredLength) {
  // The plain formula can leave the text when the restored text is not what
  // stood before the edit; keep the caret inside it.
  const int64_t caret = int64_t{selectionStart} - (int64_t{editedLength} - restoredLength);
  return static_cast<int32_t>(std::clamp<int64_t>(caret, 0, std::max(restoredLength, 0)));
}

int32_t stemLength(const std::u16string& text) {
  const size_t dot = text.find(kExtensionDot);
  return dot == std::u16string::npos ? unitCount(text) : static_cast<int32_t>(dot);
}

VXTextField::VXTextField(QLineEdit* edit) : platform::TextField(edit) {}

void VXTextField::setMaxLength(int32_t maxLength, int32_t extension) {
  maxLen = static_cast<int16_t>(maxLength);
  maxExtension = static_cast<int16_t>(extension);
}

void VXTextField::setInputKey(InputKey key) {
  inputkey = key;
}

void VXTextField::setOldString(const std::string& s) {
  oldValue = platform::utf16FromUtf8(s);
}

void VXTextField::setOperateControl(platform::Control* control) {
  operateOutlet = control;
}

bool VXTextField::textShouldBeginEditing() {
  oldValue = stringValue16();
  textObj = this;
  return platform::TextField::textShouldBeginEditing();
}

bool VXTextField::textShouldEndEditing() {
  return platform::TextField::textShouldEndEditing();
}

void VXTextField::textDidChange() {
  std::u16string text = stringValue16();
  const int32_t length = unitCount(text);
  const EditVerdict verdict = judgeEditedText(text, maxLen, maxExtension);

  if (verdict == EditVerdict::kRefusedLength) {
    // Read before the text is replaced, since the caret is worked out from its place in the
    // refused text.
    const int32_t selectionStart = selectedRange().location;
    setStringValue16(oldValue);
    setSelectedRange({caretAfterRefusal(selectionStart, length, unitCount(oldValue)), 0});
  } else if (verdict == EditVerdict::kRefusedExtension) {
    setStringValue16(oldValue);
  } else if (length > 0) {
    const std::u16string units = text;  // the unchanged copy the walk reads
    CheckUniCharString(units.data(), length, inputkey, &text);
    if (text != units) {
      // Keep the caret where the user had it, less what was removed before it.
      const int32_t caret = selectedRange().location;
      const int32_t kept = std::clamp(caret, 0, length);
      std::u16string before = units.substr(0, static_cast<size_t>(kept));
      // Filtering only the units before the caret tells how many of them survive: if 1 of 5 is
      // removed, the caret goes to 4.
      CheckUniCharString(units.data(), kept, inputkey, &before);
      setStringValue16(text);
      setSelectedRange({unitCount(before), 0});
    }
  }

  // Runs after any restoring or filtering, because it reads the text back from the field.
  updateOperateControl();
  if (verdict == EditVerdict::kAccepted) oldValue = text;
}

void VXTextField::updateOperateControl() {
  if (!operateOutlet) return;
  // A text such as ".txt" has an empty stem and counts as no name.
  const bool hasName = stemLength(stringValue16()) != 0;
  if (!hasName && operateOutlet->isEnabled()) {
    operateOutlet->setEnabled(false);
  } else if (hasName && !operateOutlet->isEnabled()) {
    operateOutlet->setEnabled(true);
  }
}

}  // namespace ZR_NS
