// Where a PPD's paper options and groups show in the real window: paper
// type, source and output bin on Paper Handling beside the paper size, the
// other options under the PPD's group texts on Printer Features, and the
// Advanced part (job priority, hold) on Paper Handling.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <filesystem>
#include <map>

#include "host/cups/job_options.h"
#include "host/window/job_options_pane.h"
#include "platform/ui/mnemonics.h"

#include "host/dialog_window_fixture.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr int kPaperHandlingPane = 1;
constexpr int kPrinterFeaturesPane = 2;  // without a panel
constexpr const char* kHpPPD = "/usr/share/ppd/cupsfilters/HP-Color_LaserJet_CM3530_MFP-PDF.ppd";

// A PPD with the three paper options, one of them in a group of its own.
constexpr const char* kPaperOptionsPPD = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PAPER.PPD"
*Manufacturer: "Test"
*Product: "(Paper)"
*ModelName: "Paper Options"
*ShortNickName: "Paper Options"
*NickName: "Paper Options"
*PSVersion: "(3010.000) 0"
*ColorDevice: False
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *MediaType/Media Type: PickOne
*DefaultMediaType: Plain
*MediaType Plain/Plain Paper: ""
*MediaType Glossy/Glossy Paper: ""
*CloseUI: *MediaType
*OpenUI *InputSlot/Media Source: PickOne
*DefaultInputSlot: Upper
*InputSlot Upper/Upper Tray: ""
*InputSlot Lower/Lower Tray: ""
*CloseUI: *InputSlot
*OpenGroup: Finishing/Finishing Options
*OpenUI *OutputBin/Output Tray: PickOne
*DefaultOutputBin: Face
*OutputBin Face/Face Down: ""
*OutputBin Up/Face Up: ""
*CloseUI: *OutputBin
*OpenUI *Staple/Stapler: PickOne
*DefaultStaple: None
*Staple None/Off: ""
*Staple One/One Staple: ""
*CloseUI: *Staple
*CloseGroup: Finishing
)PPD";

class PaperOptions : public DialogWindowTest {};

TEST_F(PaperOptions, PaperTypeSourceAndOutputBinAreOnPaperHandlingAndGoWithTheJob) {
  const std::string ppd = makeTempDir("paper-ppd") + "/paper.ppd";
  writeFile(ppd, kPaperOptionsPPD);
  openWindow({"--ppd", ppd}, {});
  QWidget* paperHandling = child<QWidget>(window_.get(), "pdehost_paperHandlingPane");
  QWidget* features = child<QWidget>(window_.get(), "pdehost_printerFeaturesPane");
  ASSERT_TRUE(paperHandling);
  ASSERT_TRUE(features);
  for (const char* keyword : {"MediaType", "InputSlot", "OutputBin"}) {
    auto* box = child<QComboBox>(window_.get(), (std::string("dialog_feature_") + keyword).c_str());
    ASSERT_TRUE(box) << keyword;
    EXPECT_TRUE(paperHandling->isAncestorOf(box)) << keyword;
  }
  // The rest stays under the PPD's own group text.
  auto* staple = child<QComboBox>(window_.get(), "dialog_feature_Staple");
  ASSERT_TRUE(staple);
  EXPECT_TRUE(features->isAncestorOf(staple));
  auto* group = qobject_cast<QGroupBox*>(staple->parentWidget());
  ASSERT_TRUE(group);
  EXPECT_EQ(group->title(), "Finishing Options");
  // Their choices reach the job as Printer Features' do.
  window_->showPane(kPaperHandlingPane);
  child<QComboBox>(window_.get(), "dialog_feature_MediaType")->setCurrentIndex(1);
  child<QComboBox>(window_.get(), "dialog_feature_OutputBin")->setCurrentIndex(1);
  host::JobOptions options;
  std::string error;
  ASSERT_TRUE(window_->jobOptions()->jobOptions(&options, &error)) << error;
  const std::map<std::string, std::string> expected{
      {"MediaType", "Glossy"}, {"InputSlot", "Upper"}, {"OutputBin", "Up"}, {"Staple", "None"}};
  for (const auto& [name, value] : expected) {
    const std::string* sent = host::jobOptionValue(options, name);
    ASSERT_TRUE(sent) << name;
    EXPECT_EQ(*sent, value) << name;
  }
}

TEST_F(PaperOptions, TheLibrarysJclGroupIsShownAsGeneral) {
  if (!std::filesystem::exists(kHpPPD)) GTEST_SKIP() << "cups-filters' HP PPD is not installed";
  openWindow({"--ppd", kHpPPD}, {});
  window_->showPane(kPrinterFeaturesPane);
  QStringList titles;
  for (auto* group :
       child<QWidget>(window_.get(), "pdehost_printerFeaturesPane")->findChildren<QGroupBox*>()) {
    titles << group->title();
  }
  EXPECT_EQ(titles, QStringList{"General"});
}

// Another model's untranslated option titles take a letter of their own
// text in Western languages ("&Borderless Printing", sharing a letter where
// none is free), "(&J)" after it only in Japanese.
TEST_F(PaperOptions, PrinterFeaturesTakeTheMnemonicFormOfTheLanguage) {
  if (!std::filesystem::exists(kHpPPD)) GTEST_SKIP() << "cups-filters' HP PPD is not installed";
  struct Case {
    const char* locale;
    bool appended;
  };
  for (const Case& c : {Case{"C", false}, Case{"de_DE.UTF-8", false}, Case{"fr_FR.UTF-8", false},
                        Case{"ja_JP.UTF-8", true}}) {
    SCOPED_TRACE(c.locale);
    const ScopedLanguage language(c.locale);
    openWindow({"--ppd", kHpPPD}, {});
    window_->showPane(kPrinterFeaturesPane);
    int labels = 0;
    for (auto* label :
         child<QWidget>(window_.get(), "pdehost_printerFeaturesPane")->findChildren<QLabel*>()) {
      if (!label->buddy()) continue;
      ++labels;
      EXPECT_FALSE(platform::mnemonicOf(label->text()).isNull()) << label->text().toStdString();
      EXPECT_EQ(label->text().contains(QLatin1String("(&")), c.appended)
          << label->text().toStdString();
    }
    EXPECT_GT(labels, 20);
    window_.reset();
  }
}

// The note on the printer's own profiles means something only where the
// panel asks the printer for them: a ZR450-9 reached by LPD or Bonjour.
TEST_F(PaperOptions, TheProfilesNoteShowsOnlyWhereThePanelAsksThePrinter) {
  const std::string otherModel = sourcePath("tests/fixtures/host/other_model.ppd");
  struct Case {
    std::vector<std::string> args;
    bool shown;
  };
  const Case cases[] = {
      {{}, false},
      {{"--device-uri", "socket://127.0.0.1:9"}, false},
      {{"--device-uri", "lpd://127.0.0.1:9/queue"}, true},
      {{"--ppd", otherModel, "--device-uri", "lpd://127.0.0.1:9/queue"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no device" : c.args.back());
    openWindow(c.args, {});
    auto* note = child<QLabel>(window_.get(), "preview_note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->isVisible(), c.shown);
    if (panels_) panels_->close();
    window_.reset();
  }
}

TEST_F(PaperOptions, TheAdvancedPartOffersPriorityAndHoldAndTheTimeOnlyForAHoldUntilATime) {
  openWindow({}, {});
  window_->showPane(kPaperHandlingPane);
  auto* priority = child<QSpinBox>(window_.get(), "dialog_jobPriority");
  auto* hold = child<QComboBox>(window_.get(), "dialog_holdUntil");
  auto* time = child<QLineEdit>(window_.get(), "dialog_holdTime");
  ASSERT_TRUE(priority && hold && time);
  EXPECT_TRUE(priority->isVisible());
  EXPECT_EQ(priority->minimum(), 1);
  EXPECT_EQ(priority->maximum(), 100);
  EXPECT_EQ(priority->value(), 50);
  ASSERT_EQ(hold->count(), 3);
  EXPECT_FALSE(time->isEnabled());
  hold->setCurrentIndex(1);
  EXPECT_TRUE(time->isEnabled());
  hold->setCurrentIndex(2);
  EXPECT_FALSE(time->isEnabled());
}

}  // namespace
}  // namespace ZR_NS::test
