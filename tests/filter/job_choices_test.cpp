// The choices the filter gives a job: the preset's items by the PPD's choice
// order, with the economy overrides, over whatever the job carried; Custom
// and an unknown Quick Color leave the job as it came; the rule that sets a
// value keeps Color as Grayscale on.
#include "filter/job_choices.h"

#include <gtest/gtest.h>

#include "filter/filter_ppd.h"
#include "panel_tables/option_bindings.h"
#include "support/case_names.h"

namespace ZR_NS::test {
namespace {

class JobChoicesTest : public testing::Test {
 protected:
  void SetUp() override {
    ppd_ = openPPD(examplePPDPath());
    ASSERT_TRUE(ppd_);
  }
  // The final choices of a job that carried `sent` over the PPD's defaults.
  JobChoices finalOf(const JobChoices& sent, JobChoices* set = nullptr) {
    return finalPanelChoices(ppd_.get(), panelChoicesOf(ppd_.get(), sent), set);
  }
  OpenPPD ppd_;
};

struct PresetCase {
  const char* why;
  JobChoices sent;
  JobChoices expected;  // a few final choices that tell the preset's work
};

class PresetChoices : public JobChoicesTest, public testing::WithParamInterface<PresetCase> {};

TEST_P(PresetChoices, GiveThePresetsItemsWhateverTheJobCarried) {
  const JobChoices final = finalOf(GetParam().sent);
  for (const auto& [keyword, choice] : GetParam().expected) {
    ASSERT_EQ(final.count(keyword), 1u) << keyword;
    EXPECT_EQ(final.at(keyword), choice) << GetParam().why << ": " << keyword;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, PresetChoices,
    testing::Values(
        // The PPD's defaults say Perceptual, CompositeGray, BlackOnly, Off.
        PresetCase{"the default standard preset",
                   {},
                   {{"VXTextRenderIntent", "Saturation"},
                    {"VXImageGrayTreatment", "BlackOnly"},
                    {"VXSimGrayTreatment", "CompositeGray"},
                    {"VXImageEdgeEnhance", "Off"},
                    {"VXGraphicsEdgeEnhance", "On"},
                    {"VXTextHalftone", "Detail"}}},
        PresetCase{"standard over advanced choices the client sent",
                   {{"VXQuickColor", "Standard"},
                    {"VXTextHalftone", "Auto"},
                    {"VXImageDestinationProfile", "Document"}},
                   {{"VXTextHalftone", "Detail"}, {"VXImageDestinationProfile", "Auto"}}},
        PresetCase{"standard with economy print turns graphics edges off, not text",
                   {{"VXEconoMode", "True"}},
                   {{"VXGraphicsEdgeEnhance", "Off"}, {"VXTextEdgeEnhance", "On"}}},
        PresetCase{"photo takes every first item and the second halftone",
                   {{"VXQuickColor", "Photo"}},
                   {{"VXImageRenderIntent", "Perceptual"},
                    {"VXTextGrayTreatment", "CompositeGray"},
                    {"VXTextEdgeEnhance", "Off"},
                    {"VXTextHalftone", "Smooth"},
                    {"VXImageRGBSource", "sRGB"}}},
        PresetCase{"presentation takes every second item and the third halftone",
                   {{"VXQuickColor", "Presentation"}},
                   {{"VXImageRenderIntent", "Saturation"},
                    {"VXImageEdgeEnhance", "On"},
                    {"VXGraphicsHalftone", "Detail"},
                    {"VXSimSource", "None"}}},
        PresetCase{"presentation with economy print",
                   {{"VXQuickColor", "Presentation"}, {"VXEconoMode", "True"}},
                   {{"VXImageEdgeEnhance", "Off"},
                    {"VXGraphicsEdgeEnhance", "Off"},
                    {"VXTextEdgeEnhance", "On"}}}),
    caseNameOf(&PresetCase::why));

TEST_F(JobChoicesTest, CustomKeepsTheChoicesAsSent) {
  const JobChoices sent = {{"VXQuickColor", "UserDefined"},
                           {"VXTextHalftone", "Auto"},
                           {"VXSimSource", "SWOP"},
                           {"VXEconoMode", "True"},
                           {"VXGraphicsEdgeEnhance", "On"}};
  JobChoices set;
  const JobChoices current = panelChoicesOf(ppd_.get(), sent);
  EXPECT_EQ(finalPanelChoices(ppd_.get(), current, &set), current);
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(current.size(), std::size(kPanelOptionBindings));
}

TEST_F(JobChoicesTest, AChoiceThePPDLacksCountsAsTheMarkedOne) {
  // An unknown Quick Color is the PPD's (Standard); an unknown halftone is
  // the default until the preset sets it.
  const JobChoices final = finalOf({{"VXQuickColor", "Vivid"}, {"VXTextHalftone", "Fine"}});
  EXPECT_EQ(final.at("VXQuickColor"), "Standard");
  EXPECT_EQ(final.at("VXTextRenderIntent"), "Saturation");
}

TEST_F(JobChoicesTest, ColorAsGrayscaleStaysOnAndThePresetStillApplies) {
  JobChoices set;
  const JobChoices final = finalOf({{"VXColorAsGray", "True"}}, &set);
  EXPECT_EQ(final.at("VXColorAsGray"), "True");
  EXPECT_EQ(set.at("VXColorAsGray"), "True");
  EXPECT_EQ(final.at("VXTextRenderIntent"), "Saturation");
  // Off, nothing sets it.
  finalOf({{"VXColorAsGray", "False"}}, &set);
  EXPECT_EQ(set.count("VXColorAsGray"), 0u);
}

TEST_F(JobChoicesTest, APPDWithoutThePanelsOptionsGivesNothing) {
  OpenPPD other = openPPD(sourcePath("tests/fixtures/host/other_model.ppd"));
  ASSERT_TRUE(other);
  JobChoices set;
  const JobChoices current = panelChoicesOf(other.get(), {{"VXQuickColor", "Photo"}});
  EXPECT_TRUE(current.empty());
  EXPECT_TRUE(finalPanelChoices(other.get(), current, &set).empty());
  EXPECT_TRUE(set.empty());
}

}  // namespace
}  // namespace ZR_NS::test
