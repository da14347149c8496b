// The window's OK as the loaded panel sees it: the advanced face rebuilds
// its profile menus from the written lists and keeps its selections.
#include <QComboBox>
#include <QPushButton>

#include "panel/panel_fixture.h"
#include "profile_window_fixture.h"
#include "typing.h"

namespace ZR_NS::test {
namespace {

// Opens the profile window on top of a loaded panel and checks the panel's RGB source menus after
// the window closes. Each test starts from a list file with one RGB entry, loads the panel so its
// menus show that entry, then adds another through the window's own buttons. Confirming must
// rebuild the menus with both entries; cancelling must leave the count as it was.
constexpr int kPPDRGBSourceChoices = 4;
const char* const kRGBSourceMenus[] = {"menu_iRGBSource", "menu_tRGBSource", "menu_gRGBSource"};

class ProfileWindowPanelTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The list file is replaced before a test calls loadedPanel(), so the menus start with the 4
    // fixed choices plus one profile, 5 in all.
    std::remove(profileListPath().c_str());
    auto rgb = makeList({profileItem(kStateUnconfirmedShown, "A.ICC", "Alpha")});
    auto none = makeList({});
    ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), none.get(), none.get()), 0);
  }

  ProfileControl& window() {
    ProfileControl* pc = panel().profileController();
    EXPECT_NE(pc, nullptr);
    EXPECT_TRUE(pc->loadWindow());
    return *pc;
  }
  template <class W>
  W* child(ProfileControl& pc, const char* name) {
    return pc.window()->widget()->findChild<W*>(name);
  }
  QComboBox* menu(const char* name) { return qobject_cast<QComboBox*>(outlet(name)->widget()); }
};

TEST_F(ProfileWindowPanelTest, OKRebuildsTheMenusAndKeepsTheSelectedProfile) {
  loadedPanel();
  userSelect("menu_QuickColor", 3);  // Custom: the advanced pop-ups are the user's
  QComboBox* image = menu("menu_iRGBSource");
  ASSERT_EQ(image->count(), kPPDRGBSourceChoices + 1);
  ASSERT_EQ(image->itemText(kPPDRGBSourceChoices), "A.ICC(Alpha)Disk");
  userSelect("menu_iRGBSource", kPPDRGBSourceChoices);

  ProfileControl& pc = window();
  pc.initWithProfileControl();
  child<QPushButton>(pc, "_addButton")->click();
  typeKeys(child<QLineEdit>(pc, "_fileNameEdit"), "PROOF.ICC");
  typeKeys(child<QLineEdit>(pc, "_profileNameEdit"), "Proof");
  child<QPushButton>(pc, "_localOK")->click();
  // _localOK takes the entry into the window's working list; this second OK is what carries it to
  // the file and the menus.
  child<QPushButton>(pc, "profileWindowOK")->click();

  for (const char* name : kRGBSourceMenus) {
    QComboBox* box = menu(name);
    ASSERT_EQ(box->count(), kPPDRGBSourceChoices + 2) << name;
    EXPECT_EQ(box->itemText(kPPDRGBSourceChoices), "A.ICC(Alpha)Disk") << name;
    EXPECT_EQ(box->itemText(kPPDRGBSourceChoices + 1), "PROOF.ICC(Proof)Disk") << name;
  }
  // The new entry is appended at index 5, so A.ICC stays at 4 and an unchanged index means an
  // unchanged profile.
  EXPECT_EQ(image->currentIndex(), kPPDRGBSourceChoices);
}

TEST_F(ProfileWindowPanelTest, CancelLeavesTheMenusAsTheyWere) {
  loadedPanel();
  ProfileControl& pc = window();
  pc.initWithProfileControl();
  child<QPushButton>(pc, "_addButton")->click();
  typeKeys(child<QLineEdit>(pc, "_fileNameEdit"), "PROOF.ICC");
  child<QPushButton>(pc, "_localOK")->click();
  child<QPushButton>(pc, "profileWindowCancel")->click();
  EXPECT_EQ(menu("menu_iRGBSource")->count(), kPPDRGBSourceChoices + 1);
}

}  // namespace
}  // namespace ZR_NS::test
