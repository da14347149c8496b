// The panel in the user's language through pde-host: titles from the
// bundle's table of that language, the PPD's option texts from its
// translations, the language chosen by LC_ALL, LC_MESSAGES and LANG in that
// order; and the host window's own texts from the same table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "host/host_texts.h"
#include "host/window/preview_widget.h"
#include "host_run.h"
#include "platform/os/property_list.h"
#include "platform/ui/bundle.h"
#include "support/sample_pdf.h"

namespace ZR_NS::test {
namespace {

// One row of the language table: the environment the host is started with, and four texts compared
// whole as UTF-8, so punctuation and spaces count too.
struct LanguageCase {
  // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores; it must also differ from every other row's.
  const char* name;
  std::vector<std::string> env;
  // What the panel then shows.
  const char* quickColorLabel;  // text_QuickColor
  const char* economyTitle;     // check_EconomyPrint
  const char* firstTab;         // tab_SwitchVew
  const char* customPreset;     // item 3 of menu_QuickColor, from the PPD
};

// Runs one host session and answers the outlets of its closing "state" report. A failed run hands
// its standard error back through error, which is otherwise left untouched, so callers pass an
// empty string and check it before they trust the outlets.
QJsonObject outletsAfterView(const std::vector<std::string>& env, std::string* error) {
  const RunResult r = runHost({"--bundle", bundlePath(), "--ppd",
                               sourcePath("examples/ZR450-9.ppd"), "run", "view", "state"},
                              env);
  if (r.status != 0) *error = r.err;
  const std::vector<std::string> lines = outputLines(r.out);
  // A run that printed nothing has no last line to take; calling back() on the empty list would be
  // undefined.
  if (lines.empty()) return {};
  // "state" is the last step, so its report is the last line. A line that is no JSON becomes a
  // null document and ends here as an empty object, which makes the lookups that follow yield
  // empty texts instead of crashing.
  return parseReport(lines.back()).object().value("outlets").toObject();
}

class PanelLanguage : public testing::TestWithParam<LanguageCase> {};

// The four texts are checked with EXPECT, so one wrong title does not hide the others. A missing
// outlet or key reads as an empty string and fails its comparison.
TEST_P(PanelLanguage, ShowsTitlesAndPPDTextsInTheUsersLanguage) {
  const LanguageCase& c = GetParam();
  std::string error;
  const QJsonObject outlets = outletsAfterView(c.env, &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(outlets.value("text_QuickColor").toObject().value("title").toString().toStdString(),
            c.quickColorLabel);
  EXPECT_EQ(outlets.value("check_EconomyPrint").toObject().value("title").toString().toStdString(),
            c.economyTitle);
  // Only the first tab's title is compared. It is "Image" in French as well as in English, so for
  // those rows the other three texts tell the languages apart.
  EXPECT_EQ(outlets.value("tab_SwitchVew")
                .toObject()
                .value("tabs")
                .toArray()
                .at(0)
                .toString()
                .toStdString(),
            c.firstTab);
  // Index 3 is the fourth entry, counted from zero. A shorter menu gives an undefined value, hence
  // an empty string and a plain mismatch.
  EXPECT_EQ(outlets.value("menu_QuickColor")
                .toObject()
                .value("items")
                .toArray()
                .at(3)
                .toString()
                .toStdString(),
            c.customPreset);
}

// The rows on precedence give each variable a different language, so the text shown tells which
// one won: with LC_ALL German, LC_MESSAGES French and LANG Japanese, "Sparmodus" can only come
// from LC_ALL. Swedish has no translations and must show the same texts as English. In the French
// label the space before the colon is a no-break one, written as an escape to keep it visible.
INSTANTIATE_TEST_SUITE_P(
    Languages, PanelLanguage,
    testing::Values(
        LanguageCase{"German",
                     {"LANG=de_DE.UTF-8"},
                     "Schnellfarbe:",
                     "Sparmodus",
                     "Bild",
                     "Benutzerdefiniert"},
        LanguageCase{"French",
                     {"LANG=fr_FR.UTF-8"},
                     "Couleur rapide\u00a0:",
                     "Mode économique",
                     "Image",
                     "Personnalisé"},
        LanguageCase{"Japanese",
                     {"LANG=ja_JP.UTF-8"},
                     "クイックカラー:",
                     "エコノミーモード",
                     "イメージ",
                     "カスタム"},
        LanguageCase{
            "English", {"LANG=en_US.UTF-8"}, "Quick Color:", "Economy Mode", "Image", "Custom"},
        LanguageCase{"LanguageWithoutTranslations",
                     {"LANG=sv_SE.UTF-8"},
                     "Quick Color:",
                     "Economy Mode",
                     "Image",
                     "Custom"},
        // libcups itself would take LC_MESSAGES before LC_ALL.
        LanguageCase{"LcAllOverLcMessages",
                     {"LC_ALL=de_DE.UTF-8", "LC_MESSAGES=fr_FR.UTF-8", "LANG=ja_JP.UTF-8"},
                     "Schnellfarbe:",
                     "Sparmodus",
                     "Bild",
                     "Benutzerdefiniert"},
        LanguageCase{"LcMessagesOverLang",
                     {"LC_MESSAGES=fr_FR.UTF-8", "LANG=de_DE.UTF-8"},
                     "Couleur rapide\u00a0:",
                     "Mode économique",
                     "Image",
                     "Personnalisé"},
        // libcups would take the empty LC_MESSAGES as the development language.
        LanguageCase{"EmptyLcMessagesPassedOver",
                     {"LC_MESSAGES=", "LANG=ja_JP.UTF-8"},
                     "クイックカラー:",
                     "エコノミーモード",
                     "イメージ",
                     "カスタム"},
        LanguageCase{"CInLcAllOverLang",
                     {"LC_ALL=C", "LANG=de_DE.UTF-8"},
                     "Quick Color:",
                     "Economy Mode",
                     "Image",
                     "Custom"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// A plain TEST may share the name PanelLanguage with the parameterized suite, because GoogleTest
// registers the latter's tests under "Languages/PanelLanguage".
TEST(PanelLanguage, StateReportsEveryOutletsAccessibleNameInTheUsersLanguage) {
  std::string error;
  const QJsonObject outlets = outletsAfterView({"LANG=de_DE.UTF-8"}, &error);
  ASSERT_TRUE(error.empty()) << error;
  // Without this an empty report would pass the loop below, which would then check nothing.
  ASSERT_FALSE(outlets.isEmpty());
  for (auto it = outlets.begin(); it != outlets.end(); ++it) {
    EXPECT_FALSE(it.value().toObject().value("accessibleName").toString().isEmpty())
        << it.key().toStdString();
  }
  // A pop-up by its label, a check box and a button by their titles.
  const std::pair<const char*, const char*> names[] = {
      {"menu_QuickColor", "Schnellfarbe"},
      {"check_EconomyPrint", "Sparmodus"},
      {"button_ManageProfile", "Profile verwalten…"},
      {"tab_image", "Bild"}};
  // The loop above asks only that a name exists; these four are compared exactly. The pop-up's
  // name is its label without the colon: "Schnellfarbe:" on the panel, "Schnellfarbe" here.
  for (const auto& [outlet, name] : names) {
    EXPECT_EQ(outlets.value(outlet).toObject().value("accessibleName").toString().toStdString(),
              name)
        << outlet;
  }
}

// The keys of the summary's items are translated as well as their values, so each item is looked
// up by its German name. A name left in English is not found, reads as an empty string and fails
// against "Aus" or "Ein".
TEST(PanelLanguage, SummaryNamesAndValuesAreInTheUsersLanguage) {
  const RunResult r =
      runHost({"--bundle", bundlePath(), "--ppd", sourcePath("examples/ZR450-9.ppd"), "run", "view",
               "restore", "summary"},
              {"LANG=de_DE.UTF-8"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject summary = parseReport(outputLines(r.out).back()).object();
  const QJsonObject items = summary.value("items").toObject();
  EXPECT_EQ(items.value("Sparmodus").toString().toStdString(), "Aus") << r.out;
  EXPECT_EQ(items.value("Kantenverstärkung für Text").toString().toStdString(), "Ein") << r.out;
}

TEST(HostTranslation, AnswersTheHostWindowsTextsFromTheBundlesTable) {
  std::unique_ptr<platform::Bundle> bundle = platform::Bundle::open(bundlePath());
  ASSERT_NE(bundle, nullptr);
  // Stands outside the inner block so that German is still chosen after the translation is gone.
  const ScopedLanguage german("de_DE.UTF-8");
  {
    const host::HostTranslation translation(bundle.get());
    EXPECT_EQ(host::hostTextUtf8(host::HostText::Print), "Drucken");
    // The second argument fills the place the text keeps for a name, here with a non-ASCII one
    // that must come through unharmed.
    EXPECT_EQ(host::hostTextUtf8(host::HostText::RejectingNotice, "Büro"),
              "Büro nimmt zurzeit keine Aufträge an.");
    // Any context: the table is the host's one dictionary.
    EXPECT_EQ(QCoreApplication::translate("QWidget", "&Copies:").toStdString(), "&Kopien:");
    // Qt's own texts from Qt's translations (a message box's buttons).
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), "&Ja");
    // A text the table does not hold stays as it is.
    EXPECT_EQ(QCoreApplication::translate("QWidget", "no such text").toStdString(), "no such text");
  }
  // The language is still German here, so the English text shows that the translation ends with
  // the object's scope and not with the language.
  EXPECT_EQ(host::hostTextUtf8(host::HostText::Print), "Print");
}

// One row for the preview's texts. The sheet and page labels belong to the three-page document the
// test writes, so changing its page count means changing them in every row.
struct PreviewLanguageCase {
  const char* name;
  const char* locale;
  const char* note;     // the line on the printer's profiles
  const char* sheet;    // the label of the first of two sheets, two pages a sheet
  const char* onePage;  // the label with one page a sheet
  const char* noFile;   // the message for a missing file, "%1" for its path
};

class PreviewTranslation : public testing::TestWithParam<PreviewLanguageCase> {};

TEST_P(PreviewTranslation, PreviewTextsSpeakTheUsersLanguage) {
  const PreviewLanguageCase& c = GetParam();
  std::unique_ptr<platform::Bundle> bundle = platform::Bundle::open(bundlePath());
  ASSERT_NE(bundle, nullptr);
  // The language is chosen before the translation is made, and both are declared before the
  // widget, so they outlive it.
  const ScopedLanguage language(c.locale);
  const host::HostTranslation translation(bundle.get());
  const std::string path = makeTempDir("preview-language") + "/three.pdf";
  writeFile(path, manyPagePdf(3));
  host::PreviewWidget preview;
  preview.setFile(path);
  // Three pages at two a sheet need two sheets, the first with pages 1 and 2: "Blatt 1 von 2:
  // Seiten 1–2". Back at one page a sheet the same file reads "Seite 1 von 3".
  preview.setNumberUp(2, "lrtb");
  // Each change of file or of pages per sheet is followed by its own wait before a label is read,
  // so that the texts belong to the new state.
  ASSERT_TRUE(preview.waitForPicture(30000));
  // Finds a label by its object name. A missing one answers with a text that names it, such as "no
  // label preview_note", so the comparison fails readably instead of following a null pointer.
  auto text = [&](const char* name) {
    auto* label = preview.findChild<QLabel*>(name);
    return label ? label->text().toStdString() : std::string("no label ") + name;
  };
  EXPECT_EQ(text("preview_note"), c.note);
  EXPECT_EQ(text("preview_page"), c.sheet);
  preview.setNumberUp(1, "lrtb");
  ASSERT_TRUE(preview.waitForPicture(30000));
  EXPECT_EQ(text("preview_page"), c.onePage);
  // Nothing was written under this name in the fresh folder. The wait must succeed for a missing
  // file too; the message is read after it.
  preview.setFile(path + ".gone");
  ASSERT_TRUE(preview.waitForPicture(30000));
  EXPECT_EQ(text("preview_message"),
            QString::fromUtf8(c.noFile).arg(QString::fromStdString(path + ".gone")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PreviewTranslation,
    testing::Values(
        PreviewLanguageCase{"german", "de_DE.UTF-8",
                            "Die eigenen Farbprofile des Druckers werden nicht gezeigt.",
                            "Blatt 1 von 2: Seiten 1–2", "Seite 1 von 3",
                            "Die Datei %1 gibt es nicht; sie kann nicht angezeigt werden."},
        PreviewLanguageCase{"french", "fr_FR.UTF-8",
                            "Les profils de couleur propres à l’imprimante ne sont pas montrés.",
                            "Feuille 1 sur 2 : pages 1–2", "Page 1 sur 3",
                            "Le fichier %1 n’existe pas et ne peut pas être montré."},
        PreviewLanguageCase{
            "japanese", "ja_JP.UTF-8", "プリンタ独自のカラープロファイルは表示に反映されません。",
            "用紙 1 / 2:1–2 ページ", "1 / 3 ページ", "ファイル %1 がないため、表示できません。"}),
    [](const auto& info) { return std::string(info.param.name); });

// A text the table lacks is shown untranslated without any error, so a key that drifted from the
// host's English wording would go unnoticed in use. This compares the whole list with the table's
// keys, character for character.
TEST(HostTranslation, EveryTextOfTheHostIsAKeyOfTheDevelopmentTable) {
  const platform::ValueRef table =
      platform::readPropertyListFile(bundlePath() + "/Contents/Resources/Localizable.strings");
  // Stops here when the table did not load, since the loop goes through the reference.
  ASSERT_TRUE(platform::isValid(table, platform::Value::Type::Dictionary));
  for (const std::string& text : host::hostEnglishTexts()) {
    const platform::ValueRef entry = table->get(text);
    EXPECT_TRUE(platform::isValid(entry, platform::Value::Type::String)) << text;
  }
}

}  // namespace
}  // namespace ZR_NS::test
