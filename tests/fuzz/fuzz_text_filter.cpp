// Arbitrary UTF-16 edits (keys, pastes, deletions, caret moves, selections)
// on a real text field of every key type and length rule. After each edit the
// field shows what it will return to, that text passes the length and
// extension rules, and it holds no character the key type refuses. The
// filter walk itself must also be idempotent on arbitrary units.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/key_filters.h"
#include "dialogs/vx_text_field.h"
#include "fuzz/fuzz_support.h"
#include "platform/ui/widgets.h"

namespace {

using namespace ZR_NS;

constexpr InputKey kKeyTypes[] = {kInputKeyAscii,     kInputKeyAsciiAppoint, kInputKeyAlphaNumeric,
                                  kInputKeyNumeric,   InputKey{4},           InputKey{-1},
                                  InputKey{INT32_MAX}};
constexpr size_t kMaxChunkUnits = 24;

// A read past the end answers 0 instead of failing, so an input cut short at any point still
// decodes into a full run. The edit loop ends because each round takes at least one byte.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  char16_t unit() { return static_cast<char16_t>(byte() | byte() << 8); }
  // Takes 0 to 24 units of two bytes each and stops early when the input runs out: a count byte of
  // 30 gives 30 % 25 = 5 units. The units are not checked, so lone surrogates get through.
  QString chunk() {
    const size_t n = byte() % (kMaxChunkUnits + 1);
    std::u16string units;
    for (size_t i = 0; i < n && !done(); ++i) units.push_back(unit());
    return QString::fromStdU16String(units);
  }
};

void sendKey(QLineEdit* edit, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(edit, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(edit, &release);
}

// The walk goes up by one unit and ignores `next`, so the lookup also starts from the second half
// of a surrogate pair.
void checkAllowed(const std::u16string& text, InputKey key) {
  const auto count = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < count; ++i) {
    int32_t next = i;
    ZR_FUZZ_REQUIRE(
        FilterEditTextInputKey(key, UCFindComposedCharAtIndex(text.data(), count, i, &next)));
  }
}

void checkFilterWalk(const std::u16string& units, InputKey key) {
  std::u16string once = units;
  CheckUniCharString(units.data(), static_cast<int32_t>(units.size()), key, &once);
  ZR_FUZZ_REQUIRE(once.size() <= units.size());
  std::u16string twice = once;
  CheckUniCharString(once.data(), static_cast<int32_t>(once.size()), key, &twice);
  ZR_FUZZ_REQUIRE(twice == once);
  checkAllowed(once, key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Qt reads this when the application object is built, so it has to be set before
  // ensureApplication; offscreen needs no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::ensureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const InputKey key = kKeyTypes[in.byte() % std::size(kKeyTypes)];
  const int32_t maxLength = in.byte() % 40;
  // The signed cast makes negative values possible: the remainder runs from -5 to 5, with byte
  // 0xFF giving -1.
  const int32_t extension = static_cast<int8_t>(in.byte()) % 6;

  QLineEdit edit;
  VXTextField field(&edit);
  field.setMaxLength(maxLength, extension);
  field.setInputKey(key);
  field.setOldString("");

  std::u16string typed;
  while (!in.done()) {
    switch (in.byte() % 7) {
      case 0: {
        const QString text = in.chunk();
        typed += text.toStdU16String();
        // One unit per key press, so a surrogate pair reaches the field in two halves; case 1
        // hands over the same kind of text in one piece.
        for (qsizetype i = 0; i < text.size(); ++i) sendKey(&edit, Qt::Key_unknown, text.mid(i, 1));
        break;
      }
      case 1: {
        const QString text = in.chunk();
        typed += text.toStdU16String();
        edit.insert(text);
        break;
      }
      case 2:
        sendKey(&edit, Qt::Key_Backspace);
        break;
      case 3:
        sendKey(&edit, Qt::Key_Delete);
        break;
      case 4:
        // The + 1 makes the place after the last character reachable and keeps the divisor from
        // being 0 on an empty field.
        edit.setCursorPosition(in.byte() % (edit.text().size() + 1));
        break;
      case 5:
        edit.setSelection(in.byte() % (edit.text().size() + 1), in.byte() % 8);
        break;
      default:
        sendKey(&edit, in.byte() % 2 ? Qt::Key_Left : Qt::Key_End);
        break;
    }
    const std::u16string shown = edit.text().toStdU16String();
    ZR_FUZZ_REQUIRE(shown == field.oldString());
    ZR_FUZZ_REQUIRE(judgeEditedText(shown, field.maxLength(), field.maxExtensionLength()) ==
                    EditVerdict::kAccepted);
    checkAllowed(shown, key);
  }
  // `typed` holds all the units offered, refused ones included, so the walk gets text the field
  // would not show.
  checkFilterWalk(typed, key);
  return 0;
}
