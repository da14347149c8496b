// Summary text: localized item names in table order with the texts of the
// controls' states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_model/pde_common.h"
#include "table_fixture.h"

namespace ZR_NS {
namespace {

using platform::Value;
using platform::ValueRef;
using test::TableFixture;

// Copies the strings in array order and keeps repeats, so one comparison checks names, sequence
// and duplicates together.
std::vector<std::string> orderOf(const ValueRef& order) {
  std::vector<std::string> names;
  for (const auto& item : order->items()) names.push_back(item->stringValue());
  return names;
}

// GoogleTest builds a new fixture object for each test, so dict and order start empty and a test
// may count on exact sizes. The table is filled from the example PPD before the test body runs.
class Summary : public testing::Test {
 protected:
  void SetUp() override {
    test::useFixtureBundle();
    ppd = test::openFixturePPD("example");
    // A fatal failure here leaves SetUp and skips the test body, so the calls below never get a
    // null PPD.
    ASSERT_TRUE(ppd);
    table.fetchChoices(ppd.get());
    PDECommon::commonBuildPDEItem(table.table(), ppd.get());
    PDECommon::commonDefaultFromPPDInfo(table.table());
  }
  // The bundle outlives the fixture object, so a test that removes it would otherwise affect the
  // tests that run after it.
  void TearDown() override { test::useFixtureBundle(); }

  // Members are destroyed in reverse order, so the table goes before the PPD it was filled from.
  platform::PPDHandle ppd;
  TableFixture table{test::colorOptionsRows()};
  ValueRef dict = Value::dictionary();
  ValueRef order = Value::array();
};

TEST_F(Summary, ColorOptionsTableGivesSixItemsInTableOrder) {
  // Switching only this box on lets the checks below see both an On and an Off text.
  table.checkBox("VXColorAsGray")->setIntValue(1);
  EXPECT_EQ(PDECommon::commonGetSummaryText(table.table(), dict, order), 0);
  EXPECT_EQ(orderOf(order),
            (std::vector<std::string>{"Schnellfarbe", "Helligkeit", "Farbe als Graustufen",
                                      "Sparmodus", "EdgeType", "Glanzmodus"}));
  EXPECT_EQ(dict->count(), 6u);
  EXPECT_EQ(dict->get("Schnellfarbe")->stringValue(), "Standard");
  EXPECT_EQ(dict->get("Helligkeit")->stringValue(), "0");
  // A check box shows the PPD's text of its choice, not the keyword.
  EXPECT_EQ(dict->get("Farbe als Graustufen")->stringValue(), "On");
  EXPECT_EQ(dict->get("Sparmodus")->stringValue(), "Off");
}

TEST_F(Summary, PopUpWithNothingSelectedIsLeftOutAndTheOthersStayIn) {
  table.popUp("VXBrightness")->selectItemAtIndex(-1);
  // The error status does not mean that the work stopped: Brightness is second in the table, yet
  // the four items after it are still added, giving five of six.
  EXPECT_EQ(PDECommon::commonGetSummaryText(table.table(), dict, order), kStatusParamErr);
  EXPECT_EQ(orderOf(order), (std::vector<std::string>{"Schnellfarbe", "Farbe als Graustufen",
                                                      "Sparmodus", "EdgeType", "Glanzmodus"}));
  EXPECT_FALSE(dict->contains("Helligkeit"));
}

TEST_F(Summary, CheckBoxWhoseOptionThePPDLacksIsLeftOut) {
  platform::PPDHandle partial = test::openFixturePPD("partial");
  TableFixture partialTable(test::colorOptionsRows());
  partialTable.fetchChoices(partial.get());
  PDECommon::commonBuildPDEItem(partialTable.table(), partial.get());
  PDECommon::commonDefaultFromPPDInfo(partialTable.table());
  EXPECT_EQ(PDECommon::commonGetSummaryText(partialTable.table(), dict, order), kStatusParamErr);
  // Brightness and edge type pop-ups have no items, economy and glossy
  // mode no choices: only Quick Color and gray remain.
  EXPECT_EQ(orderOf(order), (std::vector<std::string>{"Schnellfarbe", "Farbe als Graustufen"}));
  EXPECT_EQ(dict->get("Farbe als Graustufen")->stringValue(), "Grayscale");
}

TEST_F(Summary, WithoutABundleNothingIsAdded) {
  // The bundle is removed only after SetUp, so the table is complete and just the summary calls
  // run without it. They return 0, so a missing bundle does not count as an error.
  test::useNoBundle();
  EXPECT_EQ(PDECommon::commonGetSummaryText(table.table(), dict, order), 0);
  const std::string value = "Photo";
  EXPECT_EQ(PDECommon::commonGetSummaryTextQuickColor("Image Halftone", &value, dict, order), 0);
  EXPECT_EQ(dict->count(), 0u);
  EXPECT_TRUE(order->items().empty());
}

TEST_F(Summary, OneKnownItemAndARepeatedName) {
  const std::string first = "Smooth";
  const std::string second = "Detail";
  EXPECT_EQ(PDECommon::commonGetSummaryTextQuickColor("Image Halftone", &first, dict, order), 0);
  EXPECT_EQ(PDECommon::commonGetSummaryTextQuickColor("Image Halftone", &second, dict, order), 0);
  // The array takes a name again on each call, while the dictionary has one entry per key and the
  // later value, Detail, replaces Smooth.
  EXPECT_EQ(orderOf(order), (std::vector<std::string>{"Bild Raster", "Bild Raster"}));
  EXPECT_EQ(dict->get("Bild Raster")->stringValue(), "Detail");

  EXPECT_EQ(PDECommon::commonGetSummaryTextQuickColor("Image Halftone", nullptr, dict, order),
            kStatusParamErr);
  EXPECT_EQ(PDECommon::commonGetSummaryTextQuickColor(nullptr, &first, dict, order),
            kStatusParamErr);
  EXPECT_EQ(PDECommon::commonGetSummaryTextQuickColor("Bild \xc3\xa9", &first, dict, order),
            kStatusParamErr);
  // Still two entries, so none of the three rejected calls appended a name.
  EXPECT_EQ(order->items().size(), 2u);
}

TEST_F(Summary, MissingDictionaryOrArrayAddsNothing) {
  EXPECT_EQ(PDECommon::commonGetSummaryText(table.table(), nullptr, order), kStatusParamErr);
  // A dictionary passed in place of the array is refused just like a null argument.
  EXPECT_EQ(PDECommon::commonGetSummaryText(table.table(), dict, Value::dictionary()),
            kStatusParamErr);
  // Each failing call had one usable container, and both must still be empty: nothing is written
  // before the arguments are checked.
  EXPECT_EQ(dict->count(), 0u);
  EXPECT_TRUE(order->items().empty());
}

}  // namespace
}  // namespace ZR_NS
