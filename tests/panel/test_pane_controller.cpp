// The pane controller: the faces taking turns in the container, the table
// queries and the panel's summary joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "panel_fixture.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::test {
namespace {

// The summary's item names as the development-language strings table gives
// them.
const std::vector<std::string> kColorSummary = {"Quick Color",  "Brightness", "Color as Grayscale",
                                                "Economy Mode", "Edge Type",  "Glossy Mode"};
// The summary tests compare whole vectors, so this order is part of the expectation: six lines for
// image, text and graphics in turn, then the three simulation lines, 21 in all.
const std::vector<std::string> kAdvancedSummary = {
    "Image RGB Source",
    "Image RGB Intent",
    "Image RGB Gray Treatment",
    "Image Destination Profile",
    "Image Halftone",
    "Image Edge Enhancement",
    "Text RGB Source",
    "Text RGB Intent",
    "Text RGB Gray Treatment",
    "Text Destination Profile",
    "Text Halftone",
    "Text Edge Enhancement",
    "Graphics RGB Source",
    "Graphics RGB Intent",
    "Graphics RGB Gray Treatment",
    "Graphics Destination Profile",
    "Graphics Halftone",
    "Graphics Edge Enhancement",
    "Simulation Profile",
    "Match Paper Color",
    "CMYK Gray Treatment",
};

// Taking the first list by value lets the append work on a copy, so the shared constants stay as
// they are.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Counts pointer matches instead of asking isSubview, because a face added twice would still be a
// subview and only the count shows the duplicate.
int timesShown(const platform::View* container, const platform::View* face) {
  const auto& subviews = container->subviews();
  return static_cast<int>(std::count(subviews.begin(), subviews.end(), face));
}

// Each test starts from a panel that is already loaded, so both faces have their control tables
// unless the test drops them.
class PaneTest : public PanelTest {
 protected:
  // The container exists only once the panel is loaded, hence the order. A fatal failure here
  // makes GoogleTest skip the test body, so the tests use container_ without checking it.
  void SetUp() override {
    PanelTest::SetUp();
    loadedPanel();
    container_ = pane().mainCustomView();
    ASSERT_NE(container_, nullptr);
  }
  // Which face the container shows: exactly one of them.
  void expectShown(const FaceView* shown, const FaceView* hidden) {
    EXPECT_EQ(timesShown(container_, shown), 1);
    EXPECT_FALSE(container_->isSubview(hidden));
  }
  // Borrowed from the pane of the panel loaded in SetUp; the fixture never deletes it.
  platform::View* container_ = nullptr;
};

TEST_F(PaneTest, WillShowShowsTheColorOptionsFace) {
  panel().willShow();
  expectShown(&colorFace(), &advancedFace());
}

// Goes through the real Qt buttons and so covers their connection to the pane's actions, which the
// tests that call the pane directly bypass.
TEST_F(PaneTest, TheButtonsSwitchTheFacesAsTheUserClicksThem) {
  panel().willShow();
  userSelect("menu_QuickColor", 3);  // Custom: the rules enable the button
  auto* advance = dynamic_cast<platform::PushButton*>(outlet("button_AdvanceColorOptions"));
  // QAbstractButton::click does nothing on a disabled button, so without this check a rule that
  // failed to enable it would look like a broken switch.
  ASSERT_TRUE(advance->isEnabled());
  qobject_cast<QAbstractButton*>(advance->widget())->click();
  expectShown(&advancedFace(), &colorFace());
  qobject_cast<QAbstractButton*>(outlet("button_HideAdvancedOptions")->widget())->click();
  expectShown(&colorFace(), &advancedFace());
}

// The face shown last does not survive a new willShow: the panel opens on the color options again.
TEST_F(PaneTest, WillShowAfterTheAdvancedFaceShowsTheColorOptionsFaceAgain) {
  panel().willShow();
  // Calling the action directly needs no Custom selection, since the rules only disable the button
  // and do not guard the action itself.
  pane().ColorToAdvancedView(nullptr);
  expectShown(&advancedFace(), &colorFace());
  panel().willShow();
  expectShown(&colorFace(), &advancedFace());
}

// Repeating a switch must not add the face to the container a second time; expectShown demands a
// count of exactly one.
TEST_F(PaneTest, ShowingAFaceTwiceShowsItOnce) {
  pane().ShowAdvancedToColorView();
  pane().ShowAdvancedToColorView();
  expectShown(&colorFace(), &advancedFace());
  pane().SHowColorToAdvancedView();
  pane().SHowColorToAdvancedView();
  expectShown(&advancedFace(), &colorFace());
}

TEST_F(PaneTest, TheShownFaceTakesTheContainersSizeAtTheOrigin) {
  // The resize has to come before the switch, because the test looks at the size the face is given
  // when it is shown. Width and height differ so that swapping them would be noticed.
  container_->widget()->resize(612, 377);
  pane().SHowColorToAdvancedView();
  const platform::Rect b = advancedFace().bounds();
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.width, container_->bounds().width);
  EXPECT_EQ(b.height, container_->bounds().height);
  // The literal sizes back up the comparison with the container, which alone would also pass if
  // the resize had never reached its bounds.
  EXPECT_EQ(b.width, 612);
  EXPECT_EQ(b.height, 377);
}

// The two kinds of switch differ here. ColorToAdvancedView and AdvancedToColorView check that the
// face to be shown has a table and otherwise leave the container alone, while
// SHowColorToAdvancedView switches regardless. That is how the test gets to the advanced face to
// try the way back.
TEST_F(PaneTest, NoSwitchToAFaceWithoutItsTable) {
  panel().willShow();
  pane().deallocPDEControlTableEachView();
  pane().ColorToAdvancedView(nullptr);
  expectShown(&colorFace(), &advancedFace());
  pane().SHowColorToAdvancedView();
  pane().AdvancedToColorView(nullptr);
  expectShown(&advancedFace(), &colorFace());
}

TEST_F(PaneTest, TableSlotsBeyondTheTwoFacesAreCleared) {
  // Filling all five slots with a non-null pointer lets the test tell a slot that was cleared from
  // one that was never written.
  PDEControlItem sentinel[1] = {kEndRecord};
  PDEControlItem* tables[5] = {sentinel, sentinel, sentinel, sentinel, sentinel};
  // The answer is the number of faces, not the capacity passed in: 2 with room for 5.
  EXPECT_EQ(pane().getControlDataEachView(tables, 5), 2);
  EXPECT_EQ(tables[0], colorFace().getControlData());
  EXPECT_EQ(tables[1], advancedFace().getControlData());
  for (int i = 2; i < 5; ++i) EXPECT_EQ(tables[i], nullptr) << i;
}

// The color face has 10 records and the advanced face 46, each plus one end record: 11 + 47 = 58.
// Code that sizes or walks a joined table must not take 58 for the number of controls, which is
// 56.
TEST_F(PaneTest, RecordCountsIncludeTheEndRecords) {
  EXPECT_EQ(colorFace().getControlCount(), 11);
  EXPECT_EQ(advancedFace().getControlCount(), 47);
  EXPECT_EQ(pane().getControlCountEachView(), 58);
}

// --- summary ---

TEST_F(PaneTest, CustomSummaryFollowsTheAdvancedPopUps) {
  userSelect("menu_QuickColor", 3);
  // Selected after Custom and without a user event, so the summary has to read the pop-up at the
  // time of the call.
  popUp("menu_iHalftone")->selectItemAtIndex(2);
  const platform::ValueRef summary = panel().summaryInfo();
  EXPECT_EQ(summaryOrder(summary), joined(kColorSummary, kAdvancedSummary));
  EXPECT_EQ(summary->get("Image Halftone")->stringValue(),
            popUp("menu_iHalftone")->itemTitleAtIndex(2));
  EXPECT_EQ(summary->get("Quick Color")->stringValue(), "Custom");
}

// Under a preset the advanced lines tell what a print would use, not what the pop-ups show. Here
// the pop-up stands on item 0 and the summary still names item 2.
TEST_F(PaneTest, PresetSummaryFollowsThePresetNotTheAdvancedPopUps) {
  userSelect("menu_QuickColor", 2);
  popUp("menu_iHalftone")->selectItemAtIndex(0);
  const platform::ValueRef summary = panel().summaryInfo();
  EXPECT_EQ(summaryOrder(summary), joined(kColorSummary, kAdvancedSummary));
  // Preset 2 puts the image halftone on its third item.
  EXPECT_EQ(summary->get("Image Halftone")->stringValue(),
            popUp("menu_iHalftone")->itemTitleAtIndex(2));
  EXPECT_EQ(popUp("menu_iHalftone")->indexOfSelectedItem(), 0);  // the summary selects nothing
}

TEST_F(PaneTest, NoQuickColorSelectionGivesNoAdvancedLine) {
  // Index -1 clears the selection, which is neither a preset nor Custom, so there is no source for
  // the advanced lines.
  popUp("menu_QuickColor")->selectItemAtIndex(-1);
  const std::vector<std::string> order = summaryOrder(panel().summaryInfo());
  for (const std::string& name : kAdvancedSummary) {
    EXPECT_EQ(std::count(order.begin(), order.end(), name), 0) << name;
  }
  // An upper bound only: the test leaves open whether Quick Color itself gets a line when it has
  // no selection.
  EXPECT_LE(order.size(), kColorSummary.size());
}

// --- a controller whose faces have no tables yet ---

TEST(PaneWithoutTables, ColorToAdvancedChangesNothing) {
  // Qt widgets need an application object, and this test has no fixture to create one.
  platform::ensureApplication();
  auto container = platform::View::create();
  auto holder = platform::View::create();  // owns the faces' widgets
  ColorOptions color(platform::createViewWidget(holder->widget()));
  AdvancedColorOptions advanced(platform::createViewWidget(holder->widget()));
  // Declared after the faces and views it is wired to, so it is destroyed before them and its
  // outlets stay valid for its whole life.
  PainChangeController pane;
  ASSERT_TRUE(pane.setOutlet("onColorView", &color));
  ASSERT_TRUE(pane.setOutlet("onAdvancedView", &advanced));
  ASSERT_TRUE(pane.setOutlet("onMainCustomView", container.get()));
  // performAction tells whether the controller knows the action, not whether anything changed:
  // true here although the missing tables stop both switches, and false below for selectItem:,
  // which this controller does not answer.
  EXPECT_TRUE(pane.performAction("ColorToAdvancedView:", nullptr));
  EXPECT_TRUE(pane.performAction("AdvancedToColorView:", nullptr));
  EXPECT_TRUE(container->subviews().empty());
  PDEControlItem* tables[2] = {nullptr, nullptr};
  // Still 2 without any table, because faces are counted; callers have to check each slot for
  // null.
  EXPECT_EQ(pane.getControlDataEachView(tables, 2), 2);
  EXPECT_EQ(tables[0], nullptr);
  EXPECT_EQ(tables[1], nullptr);
  EXPECT_FALSE(pane.performAction("selectItem:", nullptr));
}

}  // namespace
}  // namespace ZR_NS::test
