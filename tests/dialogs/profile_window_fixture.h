// The profile window loaded from the built bundle over a real profile list
// file in the throwaway home, driven through its Qt widgets as a user does.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/profile_control.h"
#include "panel/panel_fixture.h"
#include "platform/ui/bundle.h"
#include "platform/ui/widgets.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "support/profile_codes.h"
#include "support/test_env.h"
#include "typing.h"

namespace ZR_NS::test {

// Table columns in the layout's order.
enum Column { kColInMenu = 0, kColIcon, kColFileName, kColProfileName, kColLocation };

// Builds one entry from its code, names and place; by default it lies on the disk with device
// index 1. Names too long for their arrays are cut by snprintf and still end in a null character.
inline ProfileItem profileItem(StateArgument state, const char* file, const char* name,
                               LocationArgument location = kLocationDisk, int32_t index = 1) {
  // Value-initialised, so fields not set below are zero in the file as well.
  ProfileItem item{};
  item.iIndexOnDevice = index;
  item.iInMenu = state.code;
  item.iProfileClass = 3;
  std::snprintf(item.FileName, sizeof item.FileName, "%s", file);
  std::snprintf(item.ProfileName, sizeof item.ProfileName, "%s", name);
  item.iLocation = location.code;
  return item;
}

// Appends the items in order to a zeroed list: with two items the first goes to litem[0], the
// second to litem[1], and iNum ends at 2. The items must fit into litem. An empty vector gives an
// empty list, not a null pointer.
inline std::unique_ptr<ProfileList> makeList(const std::vector<ProfileItem>& items) {
  auto list = std::make_unique<ProfileList>();
  std::memset(list.get(), 0, sizeof(ProfileList));
  for (const ProfileItem& item : items) list->litem[list->iNum++] = item;
  return list;
}

// Tests usually write the file first, then call open(), then act on the widgets and read the file
// back. Until open() has run control_ is null, so control(), window() and the helpers built on
// them must not be used before it. Calling writeLists() again after open() plays the part of
// another dialog changing the file.
class ProfileWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useThrowawayHome();
    std::remove(profileListPath().c_str());
    std::remove(profileTwinPath().c_str());
    // A fatal failure here ends SetUp and keeps the test body from running; TearDown still runs,
    // and resetting the empty members does nothing.
    ASSERT_NE(builtBundle(), nullptr) << "bundle missing at " << bundlePath();
    bundleScope_.emplace(builtBundle());
    registerDialogLayoutClasses();
    setDeviceURI("lpd://127.0.0.1/queue");
  }
  // The control goes first, so that its window is destroyed while the bundle scope is still in
  // place.
  void TearDown() override {
    control_.reset();
    bundleScope_.reset();
  }

  void setDeviceURI(const std::string& uri) {
    session_.setCurrentPrinter(platform::Printer{kPanelPrinterId, uri});
  }

  // Lists left out are passed as empty ones, not left as they were. The assertion returns only
  // from this helper, so a failed write marks the test as failed but does not stop it.
  void writeLists(const std::vector<ProfileItem>& rgb, const std::vector<ProfileItem>& sim = {},
                  const std::vector<ProfileItem>& dst = {}) {
    auto r = makeList(rgb), s = makeList(sim), d = makeList(dst);
    ASSERT_EQ(VXPListWriteProfile_All(r.get(), s.get(), d.get()), 0);
  }

  // The file's three lists as they read back.
  struct FileLists {
    std::unique_ptr<ProfileList> rgb = makeList({}), sim = makeList({}), dst = makeList({});
  };
  FileLists readLists() {
    FileLists f;
    VXPListReadProfile_All(f.rgb.get(), f.sim.get(), f.dst.get());
    return f;
  }

  // Opens the window's state as showProfileManagementWindow does, without
  // the modal loop.
  ProfileControl& open() {
    // The control is created and its window loaded only on the first call; a later open() keeps
    // both and just repeats initWithProfileControl(). The load is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    if (!control_) {
      control_ = std::make_unique<ProfileControl>();
      control_->setPMPrint(&settings_, &session_);
      control_->setIconPath(sourcePath("resources/fileExistZR450-9.icns"));
      EXPECT_TRUE(control_->loadWindow());
    }
    control_->initWithProfileControl();
    return *control_;
  }
  ProfileControl& control() { return *control_; }

  QWidget* window() { return control_->window()->widget(); }
  template <class W>
  W* widget(const char* name) {
    // Both name and class must match: asking for a QPushButton under a label's name finds nothing.
    // Callers use the result at once, so the name has to exist.
    W* w = window()->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QTableView* table() { return widget<QTableView>("_profileTableView"); }
  QPushButton* button(const char* name) { return widget<QPushButton>(name); }
  QLineEdit* field(const char* name) { return widget<QLineEdit>(name); }
  bool enabled(const char* name) { return widget<QWidget>(name)->isEnabled(); }

  // What a user does.
  void click(const char* name) { button(name)->click(); }
  void selectRow(int row) {
    QAbstractItemModel* model = table()->model();
    // Moves the current index and replaces the selection together; Rows widens the single index in
    // column 0 to the whole row.
    table()->selectionModel()->setCurrentIndex(
        model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  void toggle(int row) {
    const QModelIndex index = table()->model()->index(row, kColInMenu);
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Goes through the model with the check-state role, as a click on the check box would, so the
    // model's own handling of the change runs.
    table()->model()->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
  // Does not clear the field: to replace existing text, a test calls selectAll() on it first.
  void type(const char* name, const QString& text) {
    QLineEdit* edit = field(name);
    edit->setFocus();
    typeKeys(edit, text);
  }
  // The list menu holds the lists in class order.
  void showList(ListClass classIndex) {
    auto* menu = widget<QComboBox>("_profileMenu");
    menu->setCurrentIndex(listClassNumber(classIndex));
    // Setting the index from code does not emit activated(), which Qt keeps for a user's choice,
    // so it is emitted by hand.
    emit menu->activated(listClassNumber(classIndex));
  }

  int rows() { return table()->model()->rowCount(); }
  int selectedRow() {
    const QModelIndexList picked = table()->selectionModel()->selectedRows();
    // -1 stands for no selection.
    return picked.isEmpty() ? -1 : picked.first().row();
  }
  QString cellText(int row, int column) {
    return table()->model()->index(row, column).data(Qt::DisplayRole).toString();
  }
  int cellCheck(int row) {
    return table()->model()->index(row, kColInMenu).data(Qt::CheckStateRole).toInt() == Qt::Checked
               ? 1
               : 0;
  }
  bool cellHasIcon(int row) {
    return !table()->model()->index(row, kColIcon).data(Qt::DecorationRole).isNull();
  }

  static constexpr const char* kEditGroup[9] = {
      "_fileNameText", "_profileNameText", "_locationText", "_fileNameEdit", "_profileNameEdit",
      "_locationMenu", "_browse",          "_localCancel",  "_localOK"};

  // The control is given the addresses of settings_ and session_. Members are destroyed in reverse
  // order, so both must stay declared before control_ to outlive it.
  platform::PrintSettings settings_;
  platform::PrintSession session_;
  std::optional<ScopedBundleForClass> bundleScope_;
  std::unique_ptr<ProfileControl> control_;
};

}  // namespace ZR_NS::test
