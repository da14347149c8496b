// The bundle's strings tables: the development language's texts read as
// English, every key has its translation in each language, and every text
// the panel, the profile window and the layouts look up is a key.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "option_model/option_keys.h"
#include "panel/advanced_color_options.h"
#include "panel/color_options.h"
#include "platform/os/property_list.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Each entry names a folder such as de.lproj. The LanguageTable tests run once per entry, so a
// language added here is covered by both of them.
constexpr const char* kLanguages[] = {"de", "fr", "ja"};

// An empty language means the development table, directly in Resources; "de" gives
// Resources/de.lproj/Localizable.strings.
std::string tablePath(const std::string& language) {
  const std::string resources = bundlePath() + "/Contents/Resources/";
  return resources + (language.empty() ? "" : language + ".lproj/") + "Localizable.strings";
}

// Key to text of one table; empty when the table cannot be read.
std::vector<std::pair<std::string, std::string>> readTable(const std::string& language) {
  std::vector<std::pair<std::string, std::string>> entries;
  const platform::ValueRef table = platform::readPropertyListFile(tablePath(language));
  // A table that cannot be read looks the same as an empty one, so callers have to check for
  // emptiness before they trust a comparison.
  if (!platform::isValid(table, platform::Value::Type::Dictionary)) return entries;
  for (const auto& [key, text] : table->entries()) {
    // A value that is not a string is kept with an empty text. It then shows up in the checks for
    // empty texts instead of vanishing from the table.
    entries.emplace_back(key, platform::isValid(text, platform::Value::Type::String)
                                  ? text->stringValue()
                                  : std::string());
  }
  return entries;
}

std::set<std::string> keysOf(const std::vector<std::pair<std::string, std::string>>& table) {
  std::set<std::string> keys;
  for (const auto& entry : table) keys.insert(entry.first);
  return keys;
}

// Puts each item on its own line in quotes, so that stray spaces in a key can be seen in a failure
// message.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += "\n  \"" + item + "\"";
  return text;
}

TEST(StringsTables, DevelopmentTextsReadAsEnglish) {
  const auto table = readTable("");
  ASSERT_FALSE(table.empty()) << tablePath("");
  const std::pair<const char*, const char*> expected[] = {
      {"EconoMode", "Economy Mode"},
      {"GlossyMode", "Glossy Mode"},
      {"EdgeType:", "Edge Type:"},
      {"EdgeEnhance:", "Edge Enhancement:"},
      {"Management Profile", "Manage Profiles\u2026"},
      {"Image EdgeEnhance", "Image Edge Enhancement"},
      {"ProfileTitle", "Profile Management"},
  };
  for (const auto& [key, text] : expected) {
    auto it =
        std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == key; });
    // Has to be fatal, because the next line dereferences the iterator.
    ASSERT_NE(it, table.end()) << key;
    EXPECT_EQ(it->second, text) << key;
  }
  // Words joined as in a key ("EconoMode") read as a key, not as English;
  // names spelt so ("PostScript") are English.
  const std::string namesWithCapitals[] = {"PostScript"};
  std::vector<std::string> joinedWords;
  for (const auto& [key, entry] : table) {
    // Works on a copy: the names are cut out of it, while the report below still shows the
    // original entry.
    std::string text = entry;
    for (const std::string& name : namesWithCapitals) {
      // Replaces each name with a space instead of deleting it, so that the letters on either side
      // do not become neighbours and form a false match. The space does not contain the name, so
      // the loop ends.
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
        text.replace(at, name.size(), " ");
    }
    // Looks for a small letter directly followed by a capital. In "EconoMode" it stops at i = 5,
    // where 'o' precedes 'M'; "Economy Mode" has a space there and passes.
    for (size_t i = 1; i < text.size(); ++i) {
      // The casts are required: bytes above 127, such as those of the ellipsis in "Manage
      // Profiles…", may be negative as char, which islower and isupper do not accept.
      if (std::islower(static_cast<unsigned char>(text[i - 1])) &&
          std::isupper(static_cast<unsigned char>(text[i]))) {
        joinedWords.push_back(key + " -> " + entry);
        // One match is enough; going on would list the same entry again for each further match.
        break;
      }
    }
    // The loop above does not run for an empty text, so that case is reported on its own.
    if (entry.empty()) joinedWords.push_back(key + " -> (empty)");
  }
  EXPECT_TRUE(joinedWords.empty()) << "texts that read as keys:" << joined(joinedWords);
}

class LanguageTable : public testing::TestWithParam<const char*> {};

TEST_P(LanguageTable, TranslatesEveryKeyOfTheDevelopmentTable) {
  const auto development = readTable("");
  const auto translated = readTable(GetParam());
  ASSERT_FALSE(development.empty()) << tablePath("");
  // Without this, an unreadable translation would be reported as a long list of missing keys,
  // hiding the real cause.
  ASSERT_FALSE(translated.empty()) << tablePath(GetParam());
  const std::set<std::string> keys = keysOf(translated);
  std::vector<std::string> missing, empty;
  // Collects all the gaps before failing, so one run shows the whole list for a language.
  for (const auto& [key, text] : development) {
    if (!keys.count(key)) missing.push_back(key);
  }
  for (const auto& [key, text] : translated) {
    if (text.empty()) empty.push_back(key);
  }
  EXPECT_TRUE(missing.empty()) << GetParam() << " lacks" << joined(missing);
  EXPECT_TRUE(empty.empty()) << GetParam() << " has no text for" << joined(empty);
}

// The reverse of the test above: a key removed or renamed in the development table must not linger
// in a translation. An unreadable translation yields no entries here; the other test reports that.
TEST_P(LanguageTable, HoldsOnlyKeysOfTheDevelopmentTable) {
  const std::set<std::string> keys = keysOf(readTable(""));
  std::vector<std::string> stale;
  for (const auto& [key, text] : readTable(GetParam())) {
    if (!keys.count(key)) stale.push_back(key);
  }
  EXPECT_TRUE(stale.empty()) << GetParam() << " translates keys nobody looks up" << joined(stale);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTable, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// Every key the faces look up: titles, summary names, tab labels, and the
// panel's and the profile window's own keys.
std::vector<std::string> panelKeys() {
  std::vector<std::string> keys = {"Color Options", "Disk", "Card", "ProfileTitle"};
  for (const auto description : {colorOptionsDescription(), advancedColorOptionsDescription()}) {
    for (const FaceControlSpec& row : description) {
      // Title and summary name are optional in a description row, and a string must not be built
      // from a null pointer.
      if (row.title) keys.emplace_back(row.title);
      if (row.summaryName) keys.emplace_back(row.summaryName);
    }
  }
  for (const char* key : kTabLabelKeys) keys.emplace_back(key);
  return keys;
}

// The texts a layout shows: widget texts and titles, items, tab titles,
// accessible names and the table's column titles.
std::vector<std::string> layoutTexts(const std::string& layout) {
  QFile file(QString::fromStdString(bundlePath() + "/Contents/Resources/" + layout));
  std::vector<std::string> texts;
  // Returns no texts when the layout cannot be opened; the caller treats an empty result as a
  // failure.
  if (!file.open(QIODevice::ReadOnly)) return texts;
  QXmlStreamReader xml(&file);
  // Strings under other properties are ignored, because they are settings and not texts the user
  // reads.
  const std::set<QString> textProperties = {"text", "title", "windowTitle", "accessibleName",
                                            "toolTip"};
  // Remembers the name of the property or attribute opened last. In a .ui file the string element
  // is nested inside it and does not carry the name itself.
  QString property;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() &&
        (xml.name() == QLatin1String("property") || xml.name() == QLatin1String("attribute"))) {
      property = xml.attributes().value("name").toString();
    } else if (xml.isStartElement() && xml.name() == QLatin1String("string")) {
      // Reads up to the closing tag, so the reader moves past the whole string element.
      const QString text = xml.readElementText();
      // The column titles share one string, separated by commas, and each title is a key of its
      // own. "Name,,Kind" would give Name and Kind, with the empty part dropped.
      if (property == QLatin1String("columnTitles")) {
        for (const QString& title : text.split(QLatin1Char(','))) {
          if (!title.isEmpty()) texts.push_back(title.toStdString());
        }
      } else if (textProperties.count(property) && !text.isEmpty()) {
        texts.push_back(text.toStdString());
      }
    }
  }
  return texts;
}

TEST(StringsTables, DevelopmentTableHoldsEveryKeyThePanelLooksUp) {
  const std::set<std::string> keys = keysOf(readTable(""));
  std::vector<std::string> missing;
  for (const std::string& key : panelKeys()) {
    if (!keys.count(key)) missing.push_back(key);
  }
  EXPECT_TRUE(missing.empty()) << "keys without a text:" << joined(missing);
}

// The layouts use their visible text as the lookup key, so a text reworded in a layout needs its
// entry in the development table changed too.
TEST(StringsTables, DevelopmentTableHoldsEveryTextOfTheLayouts) {
  const std::set<std::string> keys = keysOf(readTable(""));
  for (const char* layout : {"PDEMain.ui", "ProfileWindow.ui"}) {
    const std::vector<std::string> texts = layoutTexts(layout);
    // Keeps a missing or unreadable layout from passing merely because it has no texts to check.
    // As it is not fatal, the other layout is still examined.
    EXPECT_FALSE(texts.empty()) << layout;
    std::vector<std::string> missing;
    for (const std::string& text : texts) {
      if (!keys.count(text)) missing.push_back(text);
    }
    EXPECT_TRUE(missing.empty()) << layout << " shows untranslated" << joined(missing);
  }
}

}  // namespace
}  // namespace ZR_NS::test
