// The profile window in every language of the bundle: its captions and
// buttons in that language, no text cut, and the table's columns filling
// its width, each as wide as its title needs.
#include <gtest/gtest.h>

#include "support/mnemonic_checks.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>

#include "dialogs/profile_window_fixture.h"
#include "panel/localization_access.h"
#include "panel/localization_fit.h"
#include "platform/ui/accessibility.h"

namespace ZR_NS::test {
namespace {

// Each row pairs a locale with the exact texts expected under it. The parameterized tests take one
// row, enter its locale through ScopedLanguage, open the window and compare what the widgets
// report. The last test uses the plain fixture and drives the window by keyboard from idle to
// adding and back.
struct WindowLanguage {
  const char* name;
  const char* locale;
  const char* title;       // the window's
  const char* fileLabel;   // _fileNameText
  const char* iconColumn;  // the icon column's title
  const char* fileField;   // _fileNameEdit's accessible name, from its label
};

// The labels keep their mnemonic marks while fileField has none: "&Dateiname:" is expected to be
// announced as "Dateiname". French has a no-break space before the colon, and Japanese appends
// "(&F)"; both must be gone from the accessible name too.
constexpr WindowLanguage kWindowLanguages[] = {
    {"English", "C", "Profile Management", "&File Name:", "On Printer", "File Name"},
    {"German", "de_DE.UTF-8", "Profilverwaltung", "&Dateiname:", "Im Drucker", "Dateiname"},
    {"French", "fr_FR.UTF-8", "Gestion des profils", "&Nom de fichier\u00a0:", "Sur l’imprimante",
     "Nom de fichier"},
    {"Japanese", "ja_JP.UTF-8", "プロファイル管理", "ファイル名(&F):", "プリンタ内", "ファイル名"}};

class ProfileWindowInALanguage : public ProfileWindowTest,
                                 public testing::WithParamInterface<WindowLanguage> {};

TEST_P(ProfileWindowInALanguage, ShowsItsTextsWholeAndFillsTheTable) {
  const WindowLanguage& language = GetParam();
  // Entered before open() and alive until the test returns, so the window is built and read under
  // one locale.
  const ScopedLanguage scope(language.locale);
  writeLists({profileItem(5, "Vivid.icc", "Vivid photographs"),
              profileItem(6, "Office.icc", "Office documents", kLocationCard, 2)});
  open();
  // Showing the window and processing events lets the layouts settle; widths read earlier could be
  // those from before the layout.
  window()->show();
  QApplication::processEvents();

  EXPECT_EQ(window()->windowTitle().toStdString(), language.title);
  EXPECT_EQ(widget<QLabel>("_fileNameText")->text().toStdString(), language.fileLabel);
  QHeaderView* header = table()->horizontalHeader();
  EXPECT_EQ(table()->model()->headerData(kColIcon, Qt::Horizontal).toString().toStdString(),
            language.iconColumn);

  std::vector<std::string> cut = cutTexts(window());
  for (int c = 0; c < header->count(); ++c) {
    const int needs = header->sectionSizeHint(c);
    // A column too narrow for its title joins the same list as the cut widget texts, for example
    // "column 2 needs 90, has 72", so one failure reports them all.
    if (header->sectionSize(c) < needs) {
      cut.push_back("column " + std::to_string(c) + " needs " + std::to_string(needs) + ", has " +
                    std::to_string(header->sectionSize(c)));
    }
  }
  std::string lines;
  for (const std::string& line : cut) lines += "\n  " + line;
  EXPECT_TRUE(cut.empty()) << language.name << ":" << lines;
  // The header's length is the sum of its column widths, so equality rules out both an empty strip
  // at the right and columns running past the viewport.
  EXPECT_EQ(header->length(), table()->viewport()->width()) << "columns fill the table";
  window()->hide();
}

TEST_P(ProfileWindowInALanguage, NamesEveryControlWithTheRoleOfItsKind) {
  const WindowLanguage& language = GetParam();
  const ScopedLanguage scope(language.locale);
  open();
  for (QWidget* w : window()->findChildren<QWidget*>()) {
    const QAccessible::Role role = expectedRole(w);
    // Skips kinds without an expected role, unnamed widgets and Qt's own helpers, such as
    // "qt_scrollarea_viewport".
    if (role == QAccessible::NoRole || w->objectName().isEmpty() ||
        w->objectName().startsWith(QLatin1String("qt_"))) {
      continue;
    }
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(w);
    // Fatal, because the next line dereferences the interface.
    ASSERT_NE(access, nullptr) << nameOf(w);
    EXPECT_EQ(access->role(), role) << nameOf(w);
    EXPECT_FALSE(platform::accessibleName(w).isEmpty()) << language.name << ": " << nameOf(w);
  }
  // A field and a pop-up are named by their labels, without the colon,
  // and related to them.
  EXPECT_EQ(platform::accessibleName(field("_fileNameEdit")).toStdString(), language.fileField);
  bool labelled = false;
  for (const auto& [other, relation] :
       QAccessible::queryAccessibleInterface(widget<QWidget>("_locationMenu"))
           ->relations(QAccessible::Label)) {
    // The menu may have several relations; one leading to _locationText is enough.
    labelled = labelled || other->object() == widget<QWidget>("_locationText");
  }
  EXPECT_TRUE(labelled);
}

TEST_P(ProfileWindowInALanguage, GivesEveryLabelAndButtonAKeyOfItsOwnInTheFormOfTheLanguage) {
  const WindowLanguage& language = GetParam();
  const ScopedLanguage scope(language.locale);
  open();
  window()->show();
  QApplication::processEvents();
  std::string lines;
  // The flag selects the Japanese form of mnemonic, "(&F)" after the text rather than a marked
  // letter within it. The std::string makes == compare characters instead of addresses.
  for (const std::string& p :
       mnemonicProblems(window(), std::string(language.name) == "Japanese")) {
    lines += "\n  " + p;
  }
  EXPECT_TRUE(lines.empty()) << language.name << ":" << lines;
  window()->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, ProfileWindowInALanguage, testing::ValuesIn(kWindowLanguages),
                         [](const testing::TestParamInfo<WindowLanguage>& info) {
                           // GoogleTest builds the test's name from this, so each row's name must
                           // be unique and free of spaces and punctuation.
                           return std::string(info.param.name);
                         });

TEST_F(ProfileWindowTest, KeyboardFocusMovesInReadingOrderAndSpaceWorksTheButtons) {
  writeLists({profileItem(5, "Vivid.icc", "Vivid photographs")});
  open();
  window()->show();
  QApplication::processEvents();
  // Idle: the list, its buttons, the window's buttons.
  std::vector<QWidget*> order = focusOrder(window());
  // readingOrder gets the same widgets, so only their sequence can differ.
  EXPECT_EQ(names(order), names(readingOrder(window(), order)));
  EXPECT_EQ(names(order),
            (std::vector<std::string>{"_profileMenu", "_profileTableView", "_addButton",
                                      "profileWindowCancel", "profileWindowOK"}));

  // Space is of use to a keyboard user only if Tab can reach the button.
  ASSERT_TRUE(button("_addButton")->focusPolicy() & Qt::TabFocus);
  pressSpace(button("_addButton"));
  EXPECT_EQ(control().mode(), kModeAdding);
  // Adding: the entry's fields and buttons, in reading order.
  order = focusOrder(window());
  EXPECT_EQ(names(order), names(readingOrder(window(), order)));
  for (const char* name :
       {"_fileNameEdit", "_browse", "_profileNameEdit", "_locationMenu", "_localCancel"}) {
    // Checks presence only; other controls may be in the chain as well.
    EXPECT_NE(std::find(order.begin(), order.end(), widget<QWidget>(name)), order.end()) << name;
  }
  pressSpace(button("_localCancel"));
  EXPECT_EQ(control().mode(), kModeIdle);
  window()->hide();
}

}  // namespace
}  // namespace ZR_NS::test
