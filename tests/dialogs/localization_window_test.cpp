// The profile window in every language of the bundle: its captions and
// buttons in that language, no text cut, and the table's columns filling
// its width, each as wide as its title needs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>

#include "dialogs/profile_window_fixture.h"
#include "panel/localization_fit.h"

namespace ZR_NS::test {
namespace {

struct WindowLanguage {
  const char* name;
  const char* locale;
  const char* title;       // the window's
  const char* fileLabel;   // _fileNameText
  const char* iconColumn;  // the icon column's title
};

constexpr WindowLanguage kWindowLanguages[] = {
    {"English", "C", "Profile Management", "File Name:", "On Printer"},
    {"German", "de_DE.UTF-8", "Profilverwaltung", "Dateiname:", "Im Drucker"},
    {"French", "fr_FR.UTF-8", "Gestion des profils", "Nom de fichier\u00a0:", "Sur l’imprimante"},
    {"Japanese", "ja_JP.UTF-8", "プロファイル管理", "ファイル名:", "プリンタ内"}};

class ProfileWindowInALanguage : public ProfileWindowTest,
                                 public testing::WithParamInterface<WindowLanguage> {};

TEST_P(ProfileWindowInALanguage, ShowsItsTextsWholeAndFillsTheTable) {
  const WindowLanguage& language = GetParam();
  const ScopedLanguage scope(language.locale);
  writeLists({profileItem(5, "Vivid.icc", "Vivid photographs"),
              profileItem(6, "Office.icc", "Office documents", kLocationCard, 2)});
  open();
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
    if (header->sectionSize(c) < needs) {
      cut.push_back("column " + std::to_string(c) + " needs " + std::to_string(needs) + ", has " +
                    std::to_string(header->sectionSize(c)));
    }
  }
  std::string lines;
  for (const std::string& line : cut) lines += "\n  " + line;
  EXPECT_TRUE(cut.empty()) << language.name << ":" << lines;
  EXPECT_EQ(header->length(), table()->viewport()->width()) << "columns fill the table";
  window()->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, ProfileWindowInALanguage, testing::ValuesIn(kWindowLanguages),
                         [](const testing::TestParamInfo<WindowLanguage>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ZR_NS::test
