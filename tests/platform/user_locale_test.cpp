// The user's language: which locale variable decides, and the localization
// names a locale value stands for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/os/user_locale.h"
#include "support/test_env.h"

namespace ZR_NS::platform {
namespace {

// Checks two steps towards the user's language: messagesLocale() picks one locale value from the
// environment, and localizationNames() turns such a value into names, the most specific first.
// Each step has its own table and is tested apart from the other. Only the messagesLocale() test
// sets environment variables, through a scoped object.
struct NamesCase {
  const char* name;
  const char* locale;
  std::vector<std::string> names;
};

class LocalizationNames : public testing::TestWithParam<NamesCase> {};

TEST_P(LocalizationNames, AreTheRegionThenTheLanguage) {
  EXPECT_EQ(localizationNames(GetParam().locale), GetParam().names);
}

// Codeset and modifier are dropped and a hyphen becomes an underscore: fr-CA gives fr_CA, then fr.
// A region that is no code is dropped alone, so de_1 still gives de.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocalizationNames,
    testing::Values(NamesCase{"LanguageRegionAndCodeset", "de_DE.UTF-8", {"de_DE", "de"}},
                    NamesCase{"ModifierAfterCodeset", "de_DE.ISO-8859-15@euro", {"de_DE", "de"}},
                    NamesCase{"ModifierWithoutCodeset", "fr_FR@euro", {"fr_FR", "fr"}},
                    NamesCase{"LanguageAlone", "ja", {"ja"}},
                    NamesCase{"LanguageAndCodeset", "ja.eucJP", {"ja"}},
                    NamesCase{"HyphenBeforeRegion", "fr-CA", {"fr_CA", "fr"}},
                    NamesCase{"ThreeLetterLanguage", "nds_DE.UTF-8", {"nds_DE", "nds"}},
                    NamesCase{"CLocale", "C", {}}, NamesCase{"CLocaleWithCodeset", "C.UTF-8", {}},
                    NamesCase{"PosixLocale", "POSIX", {}}, NamesCase{"Empty", "", {}},
                    NamesCase{"NotALanguage", "1/x", {}},
                    NamesCase{"RegionThatIsNoCode", "de_1", {"de"}}),
    [](const testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

using Env = std::optional<std::string>;

struct VariablesCase {
  const char* name;
  // An empty optional is a variable not set, an empty string one set to nothing; the lookup passes
  // over both.
  Env lcAll, lcMessages, lang;
  const char* decides;
};

class MessagesLocale : public testing::TestWithParam<VariablesCase> {};

TEST_P(MessagesLocale, IsTheFirstSetAndNotEmptyOfLcAllLcMessagesLang) {
  const VariablesCase& c = GetParam();
  // A named object, because the variables have to hold until messagesLocale() has answered; an
  // unnamed temporary would end with its own statement.
  const test::ScopedEnvironment env(
      {{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}});
  EXPECT_EQ(messagesLocale(), c.decides);
}

// C in LC_ALL decides although localizationNames() finds no language in it, so the French
// LC_MESSAGES is not consulted.
INSTANTIATE_TEST_SUITE_P(
    Variables, MessagesLocale,
    testing::Values(
        VariablesCase{"LcAllOverAll", "de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"},
        VariablesCase{"LcMessagesOverLang", Env(), "fr_FR.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8"},
        VariablesCase{"EmptyLcAllIsPassedOver", "", "fr_FR.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8"},
        VariablesCase{"EmptyLcMessagesIsPassedOver", Env(), "", "ja_JP.UTF-8", "ja_JP.UTF-8"},
        VariablesCase{"LangAlone", Env(), Env(), "de_AT.UTF-8", "de_AT.UTF-8"},
        VariablesCase{"CInLcAllStillDecides", "C", "fr_FR.UTF-8", Env(), "C"},
        VariablesCase{"NoneSet", Env(), Env(), Env(), ""}),
    [](const testing::TestParamInfo<VariablesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ZR_NS::platform
