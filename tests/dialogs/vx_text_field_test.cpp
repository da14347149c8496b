// VXTextField on a real QLineEdit: keys and pastes as a user makes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/key_filters.h"
#include "dialogs/vx_text_field.h"
#include "platform/ui/widgets.h"
#include "support/case_names.h"
#include "typing.h"

namespace ZR_NS {
namespace {

using test::pressBackspace;
using test::typeKeys;

// Checks how a text field wrapper filters and limits what a user enters into a real line edit. A
// table of cases gives the limits, the starting text and caret, one gesture and the expected
// outcome, and a single parameterised body plays each of them. Separate tests cover how the limits
// are stored and which text a refused edit falls back to. Throughout, the line edit is created
// before the wrapper and the limits are set before any input.
enum class Gesture { kType, kPaste, kBackspace };

// One row of the table below. The first member is printed when a check fails and also goes to the
// function that names the cases.
struct FieldCase {
  const char* why;
  int32_t maxLen, maxExtension, key;
  bool configured;  // false: the owner never set the limits
  // The body passes it to setStringValue as well, so the shown text and the remembered one agree
  // before the gesture.
  QString start;    // set by the owner, with setOldString
  int caret;        // -1: at the end
  Gesture gesture;
  QString input;
  QString expected;
  int expectedCaret;  // -1: not checked
  // Whether the attached button is enabled before and after the gesture. An empty first value
  // means that no button is attached, an empty second one that its state is not checked.
  std::optional<bool> companionBefore, companionAfter;
};

class VXTextFieldEdits : public testing::TestWithParam<FieldCase> {};

TEST_P(VXTextFieldEdits, AsTheUserEdits) {
  const FieldCase& c = GetParam();
  auto* edit = new QLineEdit;
  // Declared before the field, so it is destroyed after it and the field never outlives its line
  // edit. The edit has no parent widget that would delete it.
  std::unique_ptr<QLineEdit> owner(edit);
  VXTextField field(edit);
  auto companion = platform::PushButton::create();
  // Skipped for the case where the owner sets nothing: the field then keeps the limits it was
  // constructed with, and typing "abc" must leave it empty.
  if (c.configured) {
    field.setMaxLength(c.maxLen, c.maxExtension);
    field.setInputKey(InputKey{c.key});
  }
  if (c.companionBefore) {
    // Gives the button a known state before it is attached. A case that goes from false to true,
    // or from true to false, then proves that the edit switched it.
    companion->setEnabled(*c.companionBefore);
    field.setOperateControl(companion.get());
  }
  field.setStringValue(c.start.toStdString());
  field.setOldString(c.start.toStdString());
  // Placed last, because setting the text of a QLineEdit moves the cursor to its end. A caret of 1
  // in "A.ICC" makes backspace remove the "A".
  edit->setCursorPosition(c.caret < 0 ? int(c.start.size()) : c.caret);

  switch (c.gesture) {
    case Gesture::kType:
      // One key event per character, so each is judged against the text as it then stands: of
      // "ABCDEFGH.ICCX" just the last is refused.
      typeKeys(edit, c.input);
      break;
    case Gesture::kPaste:
      // Inserts the whole string at the caret as one edit, as a paste does, so the field has to
      // sort out good and bad characters together.
      edit->insert(c.input);
      break;
    case Gesture::kBackspace:
      pressBackspace(edit);
      break;
  }

  EXPECT_EQ(edit->text(), c.expected) << c.why;
  if (c.expectedCaret >= 0) {
    EXPECT_EQ(edit->cursorPosition(), c.expectedCaret) << c.why;
  }
  if (c.companionAfter) {
    EXPECT_EQ(companion->isEnabled(), *c.companionAfter) << c.why;
  }
}

// 27 is 31 - 3 - 1: the longest name that leaves room for a dot and a three-character extension
// within a limit of 31.
const QString k27 = QString(27, QLatin1Char('A'));
// Longer than the 27 that typing allows without a dot under the 31 and 3 limits, so there it can
// only come from the owner. Under the display limit of 30 it is exactly full.
const QString k30 = QString(30, QLatin1Char('A'));
// Four UTF-8 bytes for one character above U+FFFF, which a QString holds as a surrogate pair. It
// must be kept or dropped as a whole, never split.
const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80");

// Caret values follow from what survives. "my file:1.icc" has 13 characters and loses two, which
// leaves the caret at 11. Pasting five characters at position 1 of "xy" keeps four of them, so the
// caret ends at 1 + 4 = 5, before the "y". A refused key leaves the caret where it was, at 5 in
// the middle of a full name. The button cases show that a text starting with its dot counts as
// having no name: ".ICC" leaves the button disabled, whether typed or reached by deleting the "A".
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, VXTextFieldEdits,
    testing::Values(
        FieldCase{"28th character without a dot",
                  31,
                  3,
                  1,
                  true,
                  k27,
                  -1,
                  Gesture::kType,
                  "B",
                  k27,
                  27,
                  {},
                  {}},
        FieldCase{"28th character typed mid-name keeps the caret",
                  31,
                  3,
                  1,
                  true,
                  k27,
                  5,
                  Gesture::kType,
                  "B",
                  k27,
                  5,
                  {},
                  {}},
        FieldCase{"8.3 name", 31, 3, 1, true, "", -1, Gesture::kType, "ABCDEFGH.ICC",
                  "ABCDEFGH.ICC", 12, false, true},
        FieldCase{"fourth character after the dot",
                  31,
                  3,
                  1,
                  true,
                  "",
                  -1,
                  Gesture::kType,
                  "ABCDEFGH.ICCX",
                  "ABCDEFGH.ICC",
                  -1,
                  {},
                  {}},
        FieldCase{
            "second dot", 31, 3, 1, true, "", -1, Gesture::kType, "AB.C.", "AB.C", -1, {}, {}},
        FieldCase{"30-character name refuses a letter",
                  31,
                  3,
                  1,
                  true,
                  k30,
                  -1,
                  Gesture::kType,
                  "B",
                  k30,
                  30,
                  {},
                  {}},
        FieldCase{"30-character name refuses a dot",
                  31,
                  3,
                  1,
                  true,
                  k30,
                  -1,
                  Gesture::kType,
                  ".",
                  k30,
                  -1,
                  {},
                  {}},
        FieldCase{"pasted name loses space and colon", 31, 3, 1, true, "", -1, Gesture::kPaste,
                  "my file:1.icc", "myfile1.icc", 11, false, true},
        FieldCase{"leading dot leaves OK disabled", 31, 3, 1, true, "", -1, Gesture::kType, ".ICC",
                  ".ICC", -1, false, false},
        FieldCase{"deleting the last character before the dot", 31, 3, 1, true, "A.ICC", 1,
                  Gesture::kBackspace, "", ".ICC", 0, true, false},
        FieldCase{"display name accepted whole",
                  30,
                  0,
                  0,
                  true,
                  "",
                  -1,
                  Gesture::kType,
                  "Proof A4 (glossy)",
                  "Proof A4 (glossy)",
                  -1,
                  {},
                  {}},
        FieldCase{"accented letter removed",
                  30,
                  0,
                  0,
                  true,
                  "",
                  -1,
                  Gesture::kType,
                  QString::fromUtf8("Caf\xC3\xA9"),
                  "Caf",
                  -1,
                  {},
                  {}},
        FieldCase{"pasted text above 0x7E removed, caret after the kept part",
                  30,
                  0,
                  0,
                  true,
                  "xy",
                  1,
                  Gesture::kPaste,
                  QString::fromUtf8("na\xC3\xAFve"),
                  "xnavey",
                  5,
                  {},
                  {}},
        FieldCase{"31st display character",
                  30,
                  0,
                  0,
                  true,
                  k30,
                  -1,
                  Gesture::kType,
                  "B",
                  k30,
                  30,
                  {},
                  {}},
        FieldCase{"key type 3", 30, 0, 3, true, "", -1, Gesture::kPaste, "12a3", "123", -1, {}, {}},
        FieldCase{
            "key type 2", 30, 0, 2, true, "", -1, Gesture::kPaste, "AB-12", "AB12", -1, {}, {}},
        FieldCase{"key type 4",
                  30,
                  0,
                  4,
                  true,
                  "",
                  -1,
                  Gesture::kPaste,
                  QString::fromUtf8("a+b\"c \xC3\xA9"),
                  QString::fromUtf8("abc \xC3\xA9"),
                  -1,
                  {},
                  {}},
        FieldCase{"pair outside the BMP under key type 0",
                  30,
                  0,
                  0,
                  true,
                  "",
                  -1,
                  Gesture::kType,
                  "a" + kGrin + "b",
                  "ab",
                  -1,
                  {},
                  {}},
        FieldCase{"pair outside the BMP under key type 4",
                  30,
                  0,
                  4,
                  true,
                  "",
                  -1,
                  Gesture::kType,
                  "a" + kGrin + "b",
                  "a" + kGrin + "b",
                  -1,
                  {},
                  {}},
        FieldCase{"maximum length never set",
                  0,
                  0,
                  0,
                  false,
                  "",
                  -1,
                  Gesture::kType,
                  "abc",
                  "",
                  -1,
                  {},
                  {}}),
    test::caseNameOf(&FieldCase::why));

TEST(VXTextField, LengthsAreKeptAsSixteenBitNumbers) {
  auto edit = std::make_unique<QLineEdit>();
  VXTextField field(edit.get());
  // Only the low 16 bits stay, read as signed: 0x10005 becomes 0x0005, which is 5, and 0x1FFFF
  // becomes 0xFFFF, which is -1.
  field.setMaxLength(0x10005, 0x1FFFF);
  EXPECT_EQ(field.maxLength(), 5);
  EXPECT_EQ(field.maxExtensionLength(), -1);
}

// A refused edit once returned to a text from before the owner last set the
// field; editing now starts from the field's own text.
TEST(VXTextField, RefusalReturnsToTheTextEditingBeganWith) {
  auto edit = std::make_unique<QLineEdit>();
  VXTextField field(edit.get());
  field.setMaxLength(31, 3);
  field.setInputKey(kInputKeyAsciiAppoint);
  // Deliberately differs from the text set next. If the refused "B" fell back to this value, the
  // edit would show "OLD.ICC" instead of the 27 letters.
  field.setOldString("OLD.ICC");
  field.setStringValue(k27.toStdString());  // no setOldString
  typeKeys(edit.get(), "B");
  EXPECT_EQ(edit->text(), k27);
  EXPECT_EQ(field.oldString(), k27.toStdU16String());
}

TEST(VXTextField, AcceptedEditsBecomeTheOldValue) {
  auto edit = std::make_unique<QLineEdit>();
  VXTextField field(edit.get());
  field.setMaxLength(31, 3);
  field.setInputKey(kInputKeyAsciiAppoint);
  // The colon is dropped on its own key, and the "C" after it is still accepted. The remembered
  // text must therefore be "ABC", with no trace of the refused key.
  typeKeys(edit.get(), "AB:C");
  EXPECT_EQ(field.oldString(), u"ABC");
  // Typing goes on after "ABC". The first dot starts the extension and the second is refused, so
  // both the edit and the remembered text end as "ABC.ICC".
  typeKeys(edit.get(), ".ICC.");
  EXPECT_EQ(edit->text(), "ABC.ICC");
  EXPECT_EQ(field.oldString(), u"ABC.ICC");
}

}  // namespace
}  // namespace ZR_NS
