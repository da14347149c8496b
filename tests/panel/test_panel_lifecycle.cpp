// The plug-in's entry and the panel's lifecycle over the built bundle: the
// principal object, the load and its wiring, and a bundle without a layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "option_model/control_item.h"
#include "panel_fixture.h"
#include "support/panel_keywords.h"

namespace ZR_NS::test {
namespace {

namespace fs = std::filesystem;

// A copy of the built bundle without the panel's layout.
std::string bundleWithoutLayout() {
  // Works on a copy in a temporary directory, so the built bundle that the other tests load keeps
  // its layout.
  const fs::path copy = fs::path(makeTempDir("no-layout")) / "ZR450ColorOptions.plugin";
  fs::copy(bundlePath(), copy, fs::copy_options::recursive);
  fs::remove(copy / "Contents/Resources/PDEMain.ui");
  return copy.string();
}

// Stops at the first end record and leaves it out of the count, unlike getControlCount on the
// faces. The table must not be null and must have an end record, or the loop runs on past it.
int countRecords(const PDEControlItem* table) {
  int n = 0;
  while (table[n].kind != kKindEnd) ++n;
  return n;
}

// --- principal object ---

struct PanelTypeCase {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  // A std::string holds its own copy of the characters, so the served case reaches the plug-in at
  // another address than the constant's.
  std::string type;
  // Whether the plug-in should answer with a panel for this type.
  bool served;
};

class PanelTypeTest : public PanelTest, public ::testing::WithParamInterface<PanelTypeCase> {};

// An unserved type gives an empty optional, not an empty list. A served one gives a single panel
// that has taken the callback but has not loaded its layout yet.
TEST_P(PanelTypeTest, OnePanelForThePrinterModuleTypeOnly) {
  PDEPlugIn plugin;
  auto panels = plugin.PDEPanelsForType(GetParam().type, &callback_);
  ASSERT_EQ(panels.has_value(), GetParam().served);
  // Leaves before the optional is dereferenced, which is only allowed when it holds a value.
  if (!GetParam().served) return;
  ASSERT_EQ(panels->size(), 1u);
  auto* panel = dynamic_cast<PDEPlugInInterface*>(panels->front().get());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->callback(), &callback_);
  EXPECT_FALSE(panel->isLoaded());
}

// The match has to be exact: besides the empty string, the refused types are one identifier varied
// by letter case, a trailing blank and the last digit.
INSTANTIATE_TEST_SUITE_P(
    Types, PanelTypeTest,
    ::testing::Values(
        // Compared by content, not by the address of the constant.
        PanelTypeCase{"PrinterModule", std::string(platform::kPDEPrinterModulePanelType), true},
        PanelTypeCase{"Empty", "", false},
        PanelTypeCase{"LowerCase", "bdb091f4-e57f-11d3-b5cc-0050e4603277", false},
        PanelTypeCase{"TrailingBlank", "BDB091F4-E57F-11D3-B5CC-0050E4603277 ", false},
        PanelTypeCase{"OtherType", "BDB091F4-E57F-11D3-B5CC-0050E4603278", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Later calls of initWithBundle still answer true but do not replace the global bundle. If the
// second one did, pluginBundle would point to a bundle that is freed when this test ends.
TEST_F(PanelTest, FirstInitWithBundleWins) {
  auto other = platform::Bundle::open(bundleWithoutLayout());
  ASSERT_NE(other, nullptr);
  // pluginBundle is shared by the whole process, so a test that ran earlier may have set it. The
  // expected value is therefore read before this test's first call.
  platform::Bundle* const first = pluginBundle != nullptr ? pluginBundle : builtBundle();
  PDEPlugIn plugin;
  EXPECT_TRUE(plugin.initWithBundle(builtBundle()));
  EXPECT_EQ(pluginBundle, first);
  EXPECT_TRUE(PDEPlugIn().initWithBundle(other.get()));
  EXPECT_EQ(pluginBundle, first);
}

// The name and the kind must be available before the layout is loaded; the last check makes sure
// that asking for them did not load it.
TEST_F(PanelTest, NameAndKindMatchTheBundle) {
  PDEPlugInInterface& p = makePanel();
  EXPECT_EQ(p.panelName(), "Color Options");
  EXPECT_EQ(p.panelKind(), std::string(ZR_VENDOR_PREFIX) + ".pde.ZR450-9Mono.vxco");
  // The bundle's identifier and principal class follow the build settings.
  const platform::ValueRef info = builtBundle()->infoDictionary();
  ASSERT_NE(info, nullptr);
  // The panel's kind and the bundle's property list are built separately and have to agree.
  EXPECT_EQ(info->get("CFBundleIdentifier")->stringValue(), p.panelKind());
  EXPECT_EQ(info->get("NSPrincipalClass")->stringValue(), kPrincipalClassName);
  EXPECT_FALSE(p.isLoaded());
}

// --- load and wiring ---

TEST_F(PanelTest, KeysLoadThePanelAndListTheAdvancedKeysFirst) {
  // makePanel gives a panel that is not loaded, so the request for the keys is what triggers the
  // load.
  PDEPlugInInterface& p = makePanel();
  EXPECT_EQ(p.supportedPPDOptionKeys(), panelKeywords());
  EXPECT_TRUE(p.isLoaded());
  EXPECT_EQ(p.supportedPPDOptionKeys(), panelKeywords());  // a second call loads nothing more
}

TEST_F(PanelTest, ViewLoadsAndAnswersThePanelsView) {
  PDEPlugInInterface& p = makePanel();
  platform::View* view = p.panelView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->name(), "pdeMainView");
  // The same pointer again, so a second request neither reloads the layout nor builds another
  // view.
  EXPECT_EQ(p.panelView(), view);
}

// The compound table holds the color face's 10 records first, then the advanced face's 46, then
// one end record. The pointers themselves are compared: the joined records refer to the same
// controls and the same choice arrays as the faces, not to copies.
TEST_F(PanelTest, CompoundTableJoinsTheFacesTablesAndSharesTheirChoices) {
  loadedPanel();
  const PDEControlItem* color = colorFace().getControlData();
  const PDEControlItem* advanced = advancedFace().getControlData();
  const PDEControlItem* compound = panel().compoundTable();
  ASSERT_NE(color, nullptr);
  ASSERT_NE(advanced, nullptr);
  ASSERT_NE(compound, nullptr);
  ASSERT_EQ(countRecords(compound), 56);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(compound[i].control, color[i].control) << i;
    EXPECT_EQ(compound[i].choices, color[i].choices) << i;
  }
  // Advanced record i sits at 10 + i, so the last one, 45, is at index 55 and the end record at
  // 56.
  for (int i = 0; i < 46; ++i) {
    EXPECT_EQ(compound[10 + i].control, advanced[i].control) << i;
    EXPECT_EQ(compound[10 + i].choices, advanced[i].choices) << i;
  }
  EXPECT_EQ(compound[56].control, nullptr);
}

TEST_F(PanelTest, EveryOutletOfBothFacesIsSetByTheLayout) {
  loadedPanel();
  // Walking the description tables means that a row added there is checked here without changing
  // the test.
  for (const FaceControlSpec& row : colorOptionsDescription()) {
    EXPECT_NE(colorFace().outlet(row.outlet), nullptr) << row.outlet;
  }
  for (const FaceControlSpec& row : advancedColorOptionsDescription()) {
    EXPECT_NE(advancedFace().outlet(row.outlet), nullptr) << row.outlet;
  }
  EXPECT_NE(panel().profileController(), nullptr);
  EXPECT_NE(pane().mainCustomView(), nullptr);
  // The pane and the panel are wired separately and must end up with the same two face objects, or
  // the pane would switch faces the panel does not read.
  EXPECT_EQ(pane().colorView(), panel().colorView());
  EXPECT_EQ(pane().advancedView(), panel().advancedView());
}

TEST_F(PanelTest, LoadSetsTitlesAndTabLabelsFromTheStringsTable) {
  loadedPanel();
  EXPECT_EQ(dynamic_cast<platform::Label*>(outlet("text_Strength"))->stringValue(), "Edge Type:");
  EXPECT_EQ(checkBox("check_EconomyPrint")->title(), "Economy Mode");
  platform::TabView* tabs = advancedFace().tab_SwitchVew();
  // Fatal, since the loop below asks for the labels of all four tabs.
  ASSERT_EQ(tabs->numberOfTabViewItems(), 4);
  const std::vector<std::string> labels = {"Image", "Text", "Graphics", "Simulation"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->labelOfTabViewItemAtIndex(i), labels[i]);
}

// The items have to stand in the order of the PPD's choices, because a pop-up's index is used as
// the index into its choice array when values are saved.
TEST_F(PanelTest, LoadFillsEveryBoundPopUpFromThePPD) {
  loadedPanel();
  for (const PDEControlItem* r = panel().compoundTable(); r->control != nullptr; ++r) {
    // Buttons, check boxes and other records have no items to compare.
    if (r->kind != kKindPopUp) continue;
    ASSERT_NE(r->choices, nullptr) << r->ppdKey;
    auto* menu = dynamic_cast<platform::PopUpButton*>(r->control);
    // A pop-up may hold more items than the PPD has choices; only the leading ones are tied to the
    // PPD.
    ASSERT_GE(menu->numberOfItems(), static_cast<int32_t>(r->choices->size())) << r->ppdKey;
    for (size_t i = 0; i < r->choices->size(); ++i) {
      EXPECT_EQ(menu->itemTitleAtIndex(static_cast<int32_t>(i)), (*r->choices)[i][kChoiceText]);
    }
  }
}

// The tab belongs to the panel's own life: switching faces keeps it, and a new panel starts on the
// first tab again.
TEST_F(PanelTest, EachNewPanelOpensTheAdvancedFaceOnItsImageTab) {
  loadedPanel();
  platform::TabView* tabs = advancedFace().tab_SwitchVew();
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0);
  tabs->selectTabViewItemAtIndex(3);
  userSelect("menu_QuickColor", 3);
  pane().ColorToAdvancedView(nullptr);
  pane().AdvancedToColorView(nullptr);
  pane().ColorToAdvancedView(nullptr);
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 3);  // switching keeps the user's tab
  // This replaces the panel, so the tab view is fetched again afterwards and the old pointer is no
  // longer used.
  loadedPanel();
  EXPECT_EQ(advancedFace().tab_SwitchVew()->indexOfSelectedTabViewItem(), 0);
}

// The host may make these calls before the panel was ever shown. They answer success, do not
// trigger the load and write no settings, so an unopened panel leaves the print job alone.
TEST_F(PanelTest, CallsThatDoNotLoadLeaveThePanelUnloaded) {
  PDEPlugInInterface& p = makePanel();
  p.willShow();
  EXPECT_TRUE(p.shouldHide());
  EXPECT_TRUE(p.saveValuesAndReturnError(nullptr));
  EXPECT_TRUE(p.shouldPrint());
  p.selectItem(nullptr);
  p.constraints(nullptr);
  p.PPDOptionKeyValueDidChange("VXQuickColor", "Photo");
  EXPECT_FALSE(p.isLoaded());
  EXPECT_TRUE(callback_.settings().entries().empty());
}

// Only the callback is dropped; the name can still be asked for afterwards.
TEST_F(PanelTest, TerminateGivesUpTheCallback) {
  PDEPlugInInterface& p = makePanel();
  p.terminate();
  EXPECT_EQ(p.callback(), nullptr);
  EXPECT_EQ(p.panelName(), "Color Options");
}

// --- a bundle without the layout ---

class MissingLayoutTest : public PanelTest {
 protected:
  // The scope is set before any test calls makePanel, so the panel looks for its layout in the
  // copied bundle and not in the built one.
  void SetUp() override {
    PanelTest::SetUp();
    path_ = bundleWithoutLayout();
    bundle_ = platform::Bundle::open(path_);
    ASSERT_NE(bundle_, nullptr);
    bundleScope_.emplace(bundle_.get());
  }
  // bundleScope_ was given a plain pointer to bundle_, so the base class is torn down first and
  // the bundle freed after it.
  void TearDown() override {
    PanelTest::TearDown();
    bundle_.reset();
  }
  // Kept so that a test can put a layout back into the open bundle's directory.
  std::string path_;
  // Owns the bundle that bundleScope_ refers to.
  std::unique_ptr<platform::Bundle> bundle_;
};

// A failed load is no error to the host: views and tables are null, lists are empty, and restore,
// save and print still answer true so that printing can go on.
TEST_F(MissingLayoutTest, EveryCallAnswersAsUnloaded) {
  PDEPlugInInterface& p = makePanel();
  EXPECT_EQ(p.panelView(), nullptr);
  EXPECT_TRUE(p.supportedPPDOptionKeys().empty());
  const platform::ValueRef summary = p.summaryInfo();
  ASSERT_NE(summary, nullptr);
  // The summary is never null. Its only entry is the display order, an empty array, so a reader
  // can walk it without a special case.
  EXPECT_EQ(summary->count(), 1u);
  ASSERT_TRUE(summary->contains(platform::kSummaryDisplayOrderKey));
  EXPECT_TRUE(summary->get(platform::kSummaryDisplayOrderKey)->isArray());
  EXPECT_TRUE(summaryOrder(summary).empty());
  EXPECT_TRUE(p.restoreValuesAndReturnError(nullptr));
  EXPECT_TRUE(p.saveValuesAndReturnError(nullptr));
  EXPECT_TRUE(p.shouldPrint());
  p.willShow();
  EXPECT_FALSE(p.isLoaded());
  EXPECT_EQ(p.compoundTable(), nullptr);
  EXPECT_TRUE(callback_.settings().entries().empty());
}

// A failed load is not remembered. The layout is added to the same open bundle, and the next call
// that needs the panel loads it.
TEST_F(MissingLayoutTest, TheNextCallTriesTheLoadAgain) {
  PDEPlugInInterface& p = makePanel();
  EXPECT_EQ(p.panelView(), nullptr);
  fs::copy_file(fs::path(bundlePath()) / "Contents/Resources/PDEMain.ui",
                fs::path(path_) / "Contents/Resources/PDEMain.ui");
  EXPECT_EQ(p.supportedPPDOptionKeys(), panelKeywords());
  EXPECT_TRUE(p.isLoaded());
  EXPECT_NE(p.panelView(), nullptr);
}

// A layout that loads but lacks the panel's view counts as not loaded.
TEST_F(MissingLayoutTest, ALayoutWithoutThePanelsViewLeavesNoObjectsBehind) {
  const fs::path layout = fs::path(path_) / "Contents/Resources/PDEMain.ui";
  std::string text = readFile(bundlePath() + "/Contents/Resources/PDEMain.ui");
  const std::string viewName = "name=\"pdeMainView\"";
  // Fatal because replace throws when it is given npos as its position.
  ASSERT_NE(text.find(viewName), std::string::npos);
  // The layout stays readable and its other objects can still be built; only the lookup of the
  // panel's view by name fails.
  text.replace(text.find(viewName), viewName.size(), "name=\"somethingElse\"");
  writeFile(layout.string(), text);

  PDEPlugInInterface& p = makePanel();
  // Triggers the load. The checks below then make sure that none of the objects built on the way
  // stayed with the panel.
  EXPECT_TRUE(p.restoreValuesAndReturnError(nullptr));
  // Broke: the faces were wired and kept, and each retry built another set.
  EXPECT_EQ(p.colorView(), nullptr);
  EXPECT_EQ(p.paneController(), nullptr);
  EXPECT_EQ(p.compoundTable(), nullptr);
  EXPECT_EQ(summaryOrder(p.summaryInfo()), std::vector<std::string>{});
  EXPECT_TRUE(p.supportedPPDOptionKeys().empty());

  // copy_file reports an error when the target exists unless overwriting is asked for, and here
  // the altered layout is still in place.
  fs::copy_file(fs::path(bundlePath()) / "Contents/Resources/PDEMain.ui", layout,
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(p.supportedPPDOptionKeys(), panelKeywords());
  EXPECT_NE(p.compoundTable(), nullptr);
}

}  // namespace
}  // namespace ZR_NS::test
