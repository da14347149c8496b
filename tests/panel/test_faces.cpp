// The two faces built without the layout: their tables from the constant
// descriptions, the outlets, and the PPD choices they fetch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "option_model/pde_common.h"
#include "panel_fixture.h"
#include "platform/ui/widgets.h"
#include "support/panel_keywords.h"

namespace ZR_NS::test {
namespace {

// A face with a real widget for every outlet of its description.
template <class Face>
struct HandBuiltFace {
  // holder is declared before face because face is built from its widget, and members are
  // constructed in declaration order. The face gets each control as a plain pointer, so controls
  // must keep the views alive while the face uses them.
  explicit HandBuiltFace(std::span<const FaceControlSpec> description)
      : holder(platform::View::create()), face(platform::createViewWidget(holder->widget())) {
    for (const FaceControlSpec& row : description) {
      std::unique_ptr<platform::View> control = make(row.kind);
      face.setOutlet(row.outlet, control.get());
      controls.push_back(std::move(control));
    }
  }
  // The kind has to match what the face expects, because setOutlet leaves an outlet empty when the
  // view is of another kind. The advanced test selects tab index 3, so the tab view needs at least
  // four tabs.
  std::unique_ptr<platform::View> make(ControlKind kind) {
    QWidget* parent = holder->widget();
    switch (kind) {
      case kKindPopUp:
        return platform::PopUpButton::create(parent);
      case kKindCheckBox:
        return platform::CheckBox::create(parent);
      case kKindLabel:
        return platform::Label::create(parent);
      case kKindPushButton:
        return platform::PushButton::create(parent);
      case kKindTabView:
        return platform::TabView::create(4, parent);
      default:
        return platform::View::create(parent);
    }
  }
  std::unique_ptr<platform::View> holder;
  Face face;
  std::vector<std::unique_ptr<platform::View>> controls;
};

class FaceTest : public ::testing::Test {
 protected:
  // ensureApplication must run before a test builds a face, since Qt aborts when a QWidget is
  // created without an application. ppd_ is already open here, as member initializers run before
  // SetUp; if it is null, the test body is skipped.
  void SetUp() override {
    useThrowawayHome();
    platform::ensureApplication();
    ASSERT_NE(ppd_, nullptr);
  }
  platform::PPDHandle ppd_ = openExamplePPD();
};

// Checks the built table against its description, row by row. The table holds one record more than
// the description, 11 for 10 rows; the count is asserted first so that the loop does not read past
// a shorter table.
template <class Face>
void expectTableMatchesDescription(const Face& face, std::span<const FaceControlSpec> rows) {
  const PDEControlItem* table = face.getControlData();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(face.getControlCount(), static_cast<int16_t>(rows.size() + 1));
  for (size_t i = 0; i < rows.size(); ++i) {
    const PDEControlItem& r = table[i];
    EXPECT_EQ(r.control, face.outlet(rows[i].outlet)) << rows[i].outlet;
    // The comparison above also passes when both pointers are null, so this one catches an outlet
    // that was not set.
    EXPECT_NE(r.control, nullptr) << rows[i].outlet;
    EXPECT_EQ(r.kind, rows[i].kind);
    EXPECT_STREQ(r.ppdKey, rows[i].ppdKey);
    EXPECT_EQ(r.title, rows[i].title);
    EXPECT_EQ(r.summaryName, rows[i].summaryName);
    EXPECT_STREQ(r.identifier, rows[i].identifier);
    EXPECT_EQ(r.flag, rows[i].flag);
    // Every bound option of the example PPD has its choices; nothing else.
    EXPECT_EQ(r.choices != nullptr, std::strlen(r.ppdKey) > 0) << rows[i].outlet;
    if (r.choices) {
      // The first choice must repeat the record's own keyword, which shows that the choices belong
      // to this record and not to another.
      EXPECT_EQ((*r.choices)[0][kChoiceOption], r.ppdKey);
    }
  }
  // Code that walks the table stops at the null control, as the loop in the small PPD test does,
  // so this record must be present and empty.
  const PDEControlItem& end = table[rows.size()];
  EXPECT_EQ(end.control, nullptr);
  EXPECT_EQ(end.kind, kKindEnd);
  EXPECT_STREQ(end.ppdKey, "");
  EXPECT_EQ(end.choices, nullptr);
}

TEST_F(FaceTest, ColorOptionsTableHoldsTenControlsAndTheEndRecord) {
  HandBuiltFace<ColorOptions> built(colorOptionsDescription());
  ASSERT_EQ(colorOptionsDescription().size(), 10u);
  // The PPD must be set before the table is built, because the records take their choices from it.
  built.face.setPPDFile(ppd_.get());
  built.face.createPDEControlTable();
  expectTableMatchesDescription(built.face, colorOptionsDescription());
  EXPECT_EQ(built.face.getControlCount(), 11);
}

TEST_F(FaceTest, AdvancedTableHoldsFortySixControlsAndOpensOnTheImageTab) {
  HandBuiltFace<AdvancedColorOptions> built(advancedColorOptionsDescription());
  ASSERT_EQ(advancedColorOptionsDescription().size(), 46u);
  // Moves away from tab 0 first, so that finding tab 0 afterwards shows that building the table
  // selects it.
  built.face.tab_SwitchVew()->selectTabViewItemAtIndex(3);
  built.face.setPPDFile(ppd_.get());
  built.face.createPDEControlTable();
  expectTableMatchesDescription(built.face, advancedColorOptionsDescription());
  EXPECT_EQ(built.face.getControlCount(), 47);
  EXPECT_EQ(built.face.tab_SwitchVew()->indexOfSelectedTabViewItem(), 0);
}

TEST_F(FaceTest, OnlyTheSevenProfilePopUpsCarryAProfileClass) {
  int flagged = 0;
  for (const FaceControlSpec& row : advancedColorOptionsDescription()) {
    if (row.flag == kFlagNone) continue;
    ++flagged;
    const std::string name(row.outlet);
    // The expected class follows from the outlet's name: menu_tRGBSource gives kFlagRGBSource,
    // menu_gDestinationProfile gives kFlagDestination, and what remains must be the simulation.
    // The final count catches a profile menu without a flag, which the loop skips.
    const ProfileFlag expected = name.ends_with("RGBSource")            ? kFlagRGBSource
                                 : name.ends_with("DestinationProfile") ? kFlagDestination
                                                                        : kFlagSimulation;
    EXPECT_EQ(row.flag, expected) << name;
    EXPECT_EQ(row.kind, kKindPopUp) << name;
  }
  EXPECT_EQ(flagged, 7);
}

TEST_F(FaceTest, FreeingTwiceOrBeforeBuildingDoesNothing) {
  HandBuiltFace<ColorOptions> built(colorOptionsDescription());
  built.face.deallocPDEControlTable();
  EXPECT_EQ(built.face.getControlData(), nullptr);
  built.face.setPPDFile(ppd_.get());
  built.face.createPDEControlTable();
  built.face.deallocPDEControlTable();
  EXPECT_EQ(built.face.getControlData(), nullptr);
  built.face.deallocPDEControlTable();
  EXPECT_EQ(built.face.getControlData(), nullptr);
}

// The outlets are set but no table was built. The ticket calls must still report kStatusOK, and
// the lists, the dictionary and the menu must stay empty.
TEST_F(FaceTest, OperationsWithoutATableChangeNothing) {
  HandBuiltFace<ColorOptions> built(colorOptionsDescription());
  std::vector<std::string> keys;
  built.face.addPPDArray(&keys);
  built.face.createPDEItemForPPDKey();
  built.face.defaultFromPPDInfo();
  EXPECT_EQ(built.face.getControlValueFromTicket(), kStatusOK);
  EXPECT_EQ(built.face.setControlValueToTicket(), kStatusOK);
  auto dict = platform::Value::dictionary();
  auto order = platform::Value::array();
  built.face.getSummaryText(dict, order);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(dict->count(), 0u);
  EXPECT_TRUE(order->items().empty());
  EXPECT_EQ(built.face.menu_QuickColor()->numberOfItems(), 0);
}

struct KeysCase {
  const char* name;
  bool advanced;
  std::vector<std::string> keys;
};

class FaceKeysTest : public FaceTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(FaceKeysTest, AddPPDArrayAppendsTheBoundKeysInTableOrder) {
  // The entry put in first shows that addPPDArray appends to the caller's list and does not clear
  // it.
  std::vector<std::string> keys = {"Existing"};
  if (GetParam().advanced) {
    HandBuiltFace<AdvancedColorOptions> built(advancedColorOptionsDescription());
    built.face.setPPDFile(ppd_.get());
    built.face.createPDEControlTable();
    built.face.addPPDArray(&keys);
  } else {
    HandBuiltFace<ColorOptions> built(colorOptionsDescription());
    built.face.setPPDFile(ppd_.get());
    built.face.createPDEControlTable();
    built.face.addPPDArray(&keys);
  }
  std::vector<std::string> expected = {"Existing"};
  expected.insert(expected.end(), GetParam().keys.begin(), GetParam().keys.end());
  EXPECT_EQ(keys, expected);
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceKeysTest,
                         ::testing::Values(KeysCase{"ColorOptions", false, kColorFaceKeywords},
                                           KeysCase{"Advanced", true, kAdvancedFaceKeywords}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaceTest, QuickColorAndEconomyValues) {
  HandBuiltFace<ColorOptions> built(colorOptionsDescription());
  platform::PopUpButton* menu = built.face.menu_QuickColor();
  for (const char* title : {"Standard", "Photo", "Presentation", "Custom"}) {
    menu->addItemWithTitle(title);
  }
  // No selection reads as -1, distinct from index 0, the first item. These getters read the
  // controls directly and need neither a PPD nor a table.
  menu->selectItemAtIndex(-1);
  EXPECT_EQ(built.face.getQuickColorValue(), -1);
  menu->selectItemAtIndex(2);
  EXPECT_EQ(built.face.getQuickColorValue(), 2);
  EXPECT_EQ(built.face.getEconoModeValue(), 0);
  built.face.check_EconomyPrint()->setIntValue(1);
  EXPECT_EQ(built.face.getEconoModeValue(), 1);
}

TEST_F(FaceTest, AnOutletOfTheWrongKindStaysEmpty) {
  HandBuiltFace<ColorOptions> built(colorOptionsDescription());
  auto label = platform::Label::create(built.holder->widget());
  // HandBuiltFace had already set a real pop-up here. setOutlet returns true because the name is
  // known, yet the label is not a pop-up, so the outlet becomes null and the value reads -1, as
  // with no selection. An unknown name returns false.
  EXPECT_TRUE(built.face.setOutlet("menu_QuickColor", label.get()));
  EXPECT_EQ(built.face.outlet("menu_QuickColor"), nullptr);
  EXPECT_EQ(built.face.getQuickColorValue(), -1);
  EXPECT_FALSE(built.face.setOutlet("menu_Nothing", label.get()));
}

// A PPD that lacks most options leaves those records without choices.
TEST_F(FaceTest, OptionsMissingFromThePPDLeaveTheirChoicesEmpty) {
  const std::string path = makeTempDir("small-ppd") + "/small.ppd";
  // The file has one option, VXBrightness, so the other bound records carry keywords that it lacks
  // and must end up with null choices.
  writeFile(path,
            "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
            "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
            "*PCFileName: \"SMALL.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Small)\"\n"
            "*ModelName: \"Small\"\n*ShortNickName: \"Small\"\n*NickName: \"Small\"\n"
            "*OpenUI *VXBrightness/Brightness: PickOne\n*DefaultVXBrightness: Normal\n"
            "*VXBrightness Normal/Normal: \"\"\n*VXBrightness Light/Light: \"\"\n"
            "*CloseUI: *VXBrightness\n");
  platform::PPDHandle small(ppdOpenFile(path.c_str()));
  ASSERT_NE(small, nullptr);
  // Declared after small, so the face is destroyed while its PPD is still open.
  HandBuiltFace<ColorOptions> built(colorOptionsDescription());
  built.face.setPPDFile(small.get());
  built.face.createPDEControlTable();
  const PDEControlItem* table = built.face.getControlData();
  for (const PDEControlItem* r = table; r->control != nullptr; ++r) {
    EXPECT_EQ(r->choices != nullptr, std::strcmp(r->ppdKey, "VXBrightness") == 0) << r->ppdKey;
  }
  built.face.deallocPDEControlTable();
}

TEST_F(FaceTest, DownloadManagerWithoutTheApplicationSaysItIsNotInstalled) {
  HandBuiltFace<AdvancedColorOptions> built(advancedColorOptionsDescription());
  // Strictly less leaves room for the terminating null within that many bytes.
  ASSERT_LT(std::strlen(kDownloadManagerPath), kDownloadManagerPathBytes);
  // performAction returns true for an action that this face handles and false for one that it does
  // not. The test needs a machine without the application at kDownloadManagerPath.
  EXPECT_TRUE(built.face.performAction("downloadManagerButton:", nullptr));
  EXPECT_FALSE(built.face.performAction("ColorToAdvancedView:", nullptr));
  // Once it did nothing visible at all.
  QMessageBox* notice = nullptr;
  // The notice is still there after performAction returns, so it can be found by object name among
  // the top-level widgets. The test has to delete it at the end, or later tests in the process
  // would find it too.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "noticeBox") notice = qobject_cast<QMessageBox*>(w);
  }
  ASSERT_TRUE(notice) << "no notice was shown";
  EXPECT_NE(notice->text().indexOf("is not installed"), -1) << notice->text().toStdString();
  EXPECT_NE(notice->text().indexOf(kDownloadManagerPath), -1) << notice->text().toStdString();
  delete notice;
}

}  // namespace
}  // namespace ZR_NS::test
