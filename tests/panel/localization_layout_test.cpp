// Both faces in every language of the bundle: no text is cut, with the
// strings table and the PPD's translations of that language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <clocale>
#include <string>

#include "panel/localization_fit.h"
#include "panel/panel_fixture.h"

namespace ZR_NS::test {
namespace {

struct Language {
  const char* name;
  const char* locale;
  // The PPD's VXQuickColor text in that language, to see its translations
  // applied.
  const char* quickColorText;
};

constexpr Language kLanguages[] = {{"English", "C", "Quick Color"},
                                   {"German", "de_DE.UTF-8", "Schnellfarbe"},
                                   {"French", "fr_FR.UTF-8", "Couleur rapide"},
                                   {"Japanese", "ja_JP.UTF-8", "クイックカラー"}};

// The language for the whole test, set before the fixture opens the PPD:
// libcups keeps only the translations of the language of the moment when it
// reads a PPD. Qt set the process's locale from the environment at its start;
// libcups reads the variables only while the messages locale is "C".
class LanguageScope {
 public:
  explicit LanguageScope(const char* locale)
      : env_({{"LC_ALL", std::string(locale)}, {"LC_MESSAGES", std::string(locale)}}),
        messages_(std::setlocale(LC_MESSAGES, nullptr)) {
    std::setlocale(LC_MESSAGES, "C");
  }
  ~LanguageScope() { std::setlocale(LC_MESSAGES, messages_.c_str()); }

 private:
  ScopedEnvironment env_;
  std::string messages_;
};

class FacesInALanguage : private LanguageScope,
                         public PanelTest,
                         public testing::WithParamInterface<Language> {
 protected:
  FacesInALanguage() : LanguageScope(GetParam().locale) {}
};

std::string lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += "\n  " + item;
  return text;
}

TEST_P(FacesInALanguage, CutNoText) {
  const Language& language = GetParam();
  ppdLocalize(callback_.ppdFile());
  ppd_option_t* quickColor = ppdFindOption(callback_.ppdFile(), "VXQuickColor");
  ASSERT_NE(quickColor, nullptr);
  ASSERT_STREQ(quickColor->text, language.quickColorText);

  PDEPlugInInterface& shown = loadedPanel();
  QWidget* view = shown.panelView()->widget();
  ASSERT_NE(view, nullptr);
  view->show();
  for (QWidget* face : {colorFace().widget(), advancedFace().widget()}) {
    face->show();
    // Every tab in turn, so each page is laid out as the user sees it.
    for (QTabWidget* tabs : face->findChildren<QTabWidget*>()) {
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(cutTexts(tabs->widget(i)).empty())
            << language.name << ", tab " << i << ":" << lines(cutTexts(tabs->widget(i)));
      }
      tabs->setCurrentIndex(0);
    }
    QApplication::processEvents();
    EXPECT_TRUE(cutTexts(face).empty()) << language.name << ", " << face->objectName().toStdString()
                                        << ":" << lines(cutTexts(face));
  }
  view->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, FacesInALanguage, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ZR_NS::test
