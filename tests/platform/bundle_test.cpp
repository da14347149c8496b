// The bundle on disk: opening, paths, the strings tables and the bundle of
// the calling code.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixture_bundle.h"
#include "platform/ui/bundle.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS::platform {
namespace {

// Covers the ways opening can fail: a path that does not exist, a folder without Contents, and a
// folder whose Info.plist is there but cannot be parsed. Each must give a null pointer, which is
// why the other tests check the result of open before they use it.
TEST(Bundle, OpenAnswersNullWithoutInfoPlist) {
  EXPECT_EQ(Bundle::open(test::makeTempDir("missing") + "/Nothing.plugin"), nullptr);
  EXPECT_EQ(Bundle::open(test::makeTempDir("empty")), nullptr);
  EXPECT_EQ(Bundle::open(""), nullptr);
  const std::string broken = test::makeTempDir("broken");
  std::filesystem::create_directories(broken + "/Contents");
  // The text stops after a key that has no value, with dict and plist unclosed, so this case gets
  // past finding the file and fails only in parsing it.
  test::writeFile(broken + "/Contents/Info.plist", "<plist><dict><key>x</key>");
  EXPECT_EQ(Bundle::open(broken), nullptr);
}

TEST(Bundle, AnswersItsPaths) {
  const std::string folder = test::makeFixtureBundle();
  // The added slash must not survive: path() is expected without it, and the paths joined below
  // have a single slash at that place.
  auto bundle = Bundle::open(folder + "/");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->path(), folder);
  EXPECT_EQ(bundle->resourcePath("PDEMain.ui"), folder + "/Contents/Resources/PDEMain.ui");
  // This is a matter of names only. The fixture makes the Contents/Linux folder and puts the name
  // in Info.plist, but it writes no library file there.
  EXPECT_EQ(bundle->executablePath(),
            folder + "/Contents/Linux/" + std::string(test::kFixtureExecutable));
  EXPECT_EQ(bundle->infoDictionary()->get("NSPrincipalClass")->stringValue(), "PDEPlugIn");
}

struct StringsCase {
  const char* key;
  // The text to answer when the table lacks the key: "Card" with "Memory Card" answers "Memory
  // Card".
  const char* value;
  const char* table;  // null: the default table
  const char* text;
};

class LocalizedStrings : public testing::TestWithParam<StringsCase> {
 protected:
  // One bundle serves every case of the suite. release() gives up the unique_ptr's ownership, so
  // TearDownTestSuite has to delete the bundle. If opening fails, the pointer is null and the
  // assertion in the test body reports it.
  static void SetUpTestSuite() { bundle_ = Bundle::open(test::makeFixtureBundle()).release(); }
  static void TearDownTestSuite() {
    delete bundle_;
    bundle_ = nullptr;
  }
  static Bundle* bundle_;
};
Bundle* LocalizedStrings::bundle_ = nullptr;

TEST_P(LocalizedStrings, AnswerTheTranslationOrTheKey) {
  const StringsCase c = GetParam();
  ASSERT_NE(bundle_, nullptr);
  // A table that is absent ("Missing") or present but unusable ("Broken") counts as one without
  // the key, so "Disk" comes back as itself.
  EXPECT_EQ(bundle_->localizedStringForKey(c.key, c.value, c.table), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Bundle, LocalizedStrings,
    testing::Values(StringsCase{"ProfileTitle", "", nullptr, "Profile Management"},
                    StringsCase{"Disk", "", "Localizable", "Hard Disk"},
                    StringsCase{"Disk", "", "", "Hard Disk"},
                    StringsCase{"Unicode", "", nullptr, "Bildqualität ✓"},
                    StringsCase{"Card", "", nullptr, "Card"},  // no translation: the key
                    StringsCase{"Card", "Memory Card", nullptr, "Memory Card"},
                    StringsCase{"Disk", "", "Other", "Disk of the other table"},
                    StringsCase{"Disk", "", "Missing", "Disk"},
                    StringsCase{"Disk", "", "Broken", "Disk"}),
    [](const testing::TestParamInfo<StringsCase>& info) {
      const StringsCase& c = info.param;
      std::string name = std::string(c.key) + "_from_" +
                         (c.table == nullptr ? "default" : test::caseName(c.table)) + "_table";
      // Test names within a suite must be unique. Without this suffix both "Card" rows would be
      // called Card_from_default_table.
      if (*c.value != '\0') name += "_else_" + test::caseName(c.value);
      return name;
    });

struct LanguageCase {
  // Becomes the test's name unchanged, so it may hold only letters, digits and underscores and
  // must not repeat.
  const char* name;
  const char* locale;  // LC_ALL
  const char* key;
  const char* table;  // null: the default table
  const char* text;
};

class LocalizedStringsInALanguage : public testing::TestWithParam<LanguageCase> {};

// The search goes from the narrowest table to the widest. With de_AT, "Disk" is found in the
// region's table, while "ProfileTitle" is missing there and comes from the German one. With de_DE,
// "Unicode" is in no German table and comes from the development table, and "Card" is in none, so
// the key itself is answered.
TEST_P(LocalizedStringsInALanguage, AnswerTheLanguageThenTheDevelopmentTableThenTheKey) {
  const LanguageCase& c = GetParam();
  auto bundle = Bundle::open(test::makeFixtureBundle());
  ASSERT_NE(bundle, nullptr);
  // The language is set after the bundle was opened, so the lookup has to go by the locale of the
  // moment. The object needs a name: a temporary would end before the next line runs.
  const test::ScopedLanguage language(c.locale);
  EXPECT_EQ(bundle->localizedStringForKey(c.key, "", c.table), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Bundle, LocalizedStringsInALanguage,
    testing::Values(
        LanguageCase{"GermanTable", "de_DE.UTF-8", "ProfileTitle", nullptr, "Profilverwaltung"},
        LanguageCase{"RegionBeforeLanguage", "de_AT.UTF-8", "Disk", nullptr,
                     "Festplatte in Österreich"},
        LanguageCase{"LanguageWhereTheRegionLacksTheKey", "de_AT.UTF-8", "ProfileTitle", nullptr,
                     "Profilverwaltung"},
        LanguageCase{"LanguageOfAnUnknownRegion", "de_CH.UTF-8", "Disk", nullptr, "Festplatte"},
        LanguageCase{"DevelopmentTableForAKeyTheLanguageLacks", "de_DE.UTF-8", "Unicode", nullptr,
                     "Bildqualität ✓"},
        LanguageCase{"KeyWhereNoTableHasIt", "de_DE.UTF-8", "Card", nullptr, "Card"},
        LanguageCase{"OtherTableInTheLanguage", "de_DE.UTF-8", "Disk", "Other",
                     "Festplatte der anderen Tabelle"},
        LanguageCase{"LanguageWithoutTranslations", "ja_JP.UTF-8", "Disk", nullptr, "Hard Disk"},
        LanguageCase{"CLocaleIsTheDevelopmentLanguage", "C", "Disk", nullptr, "Hard Disk"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The answer names a localization the bundle has, not the locale asked for: de_AT is there and is
// answered as it is, while de_CH is not and becomes de. One bundle goes through all the locales,
// so an answer kept from an earlier turn would fail the next one.
TEST(Bundle, PreferredLocalizationIsTheUsersThatTheBundleHas) {
  auto bundle = Bundle::open(test::makeFixtureBundle());
  ASSERT_NE(bundle, nullptr);
  const struct {
    const char* locale;
    const char* localization;
  } cases[] = {{"de_AT.UTF-8", "de_AT"}, {"de_CH.UTF-8", "de"}, {"ja_JP.UTF-8", ""}, {"C", ""}};
  for (const auto& c : cases) {
    const test::ScopedLanguage language(c.locale);
    EXPECT_EQ(bundle->preferredLocalization(), c.localization) << c.locale;
  }
}

TEST(Bundle, ReadsAStringsTableOnce) {
  const std::string folder = test::makeFixtureBundle();
  auto bundle = Bundle::open(folder);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->localizedStringForKey("Disk", ""), "Hard Disk");
  // With the file gone, the second answer can only come from what the first lookup kept. The
  // fixture is a copy made for this test, so the source layouts lose nothing.
  std::filesystem::remove(bundle->resourcePath("Localizable.strings"));
  EXPECT_EQ(bundle->localizedStringForKey("Disk", ""), "Hard Disk");
}

TEST(Bundle, BundleForClassIsNullOutsideABundleUntilSet) {
  // This test program links the platform code itself, so no bundle holds it.
  EXPECT_EQ(Bundle::bundleForClass(), nullptr);
  auto bundle = Bundle::open(test::bundlePath());
  ASSERT_NE(bundle, nullptr) << "the built bundle at " << test::bundlePath();
  // The setter takes a bare pointer and the unique_ptr goes on owning the bundle. It has to be set
  // back to null before this test ends, or later callers would get a pointer to a deleted bundle.
  Bundle::setBundleForClass(bundle.get());
  EXPECT_EQ(Bundle::bundleForClass(), bundle.get());
  Bundle::setBundleForClass(nullptr);
  EXPECT_EQ(Bundle::bundleForClass(), nullptr);
}

struct LibraryCase {
  const char* library;
  const char* bundle;
};

class LibraryFolders : public testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryFolders, FindTheBundleAroundTheLibrary) {
  EXPECT_EQ(bundleFolderOfLibrary(GetParam().library), GetParam().bundle);
}

INSTANTIATE_TEST_SUITE_P(Bundle, LibraryFolders,
                         testing::Values(LibraryCase{"/b/X.plugin/Contents/Linux/libX.so",
                                                     "/b/X.plugin"},
                                         LibraryCase{"/b/X.plugin/Contents/Linux/", ""},
                                         LibraryCase{"/b/X.plugin/Contents/MacOS/libX.so", ""},
                                         LibraryCase{"/usr/lib/libX.so", ""},
                                         LibraryCase{"libX.so", ""}, LibraryCase{"", ""}),
                         test::caseNameOf(&LibraryCase::library));

}  // namespace
}  // namespace ZR_NS::platform
