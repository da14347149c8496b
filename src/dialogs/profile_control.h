// ProfileControl: the profile management window's controller. The panel's
// layout creates it; the panel hands it the print settings, the session and
// the compound table when it loads. The window lists one of the three
// profile lists at a time; nothing is stored until the window's OK.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/printer_files.h"
#include "option_model/control_item.h"
#include "option_model/device_protocol.h"
#include "platform/object.h"
#include "platform/print_core.h"
#include "platform/ui/bundle.h"
#include "platform/ui/table_view.h"
#include "profile_store/profile_list.h"
#include "profile_store/user_changes.h"

namespace ZR_NS {

namespace platform {
class Nib;
class Window;
}  // namespace platform

class DiscoveryEndWatch;
class VXTextField;

// The window's layout in the plug-in bundle.
inline constexpr const char* kProfileWindowLayout = "ProfileWindow";

// The window's modes (buttonIdentify).
enum class WindowMode : int32_t { kModeIdle = 0, kModeAdding = 1, kModeEditing = 2 };
using enum WindowMode;
// The mode's number, as the host's reports give it.
constexpr int32_t windowModeNumber(WindowMode mode) {
  return static_cast<int32_t>(mode);
}

// How the window treats one iInMenu state.
struct InMenuTreatment {
  ProfileState state;
  bool inMenu;       // the "inmenu" check box is on
  bool onPrinter;    // the "icon" column shows the icon; Delete is refused
  bool allEditable;  // an edit may change every field, not the profile name only
};
// The treatment of a state, or null for the free state 0 and unknown codes.
const InMenuTreatment* inMenuTreatment(ProfileState state);

class ProfileFileSnapshot;
class StoredProfileFace;

class ProfileControl : public platform::Object,
                       public platform::TableDataSource,
                       public platform::TableDelegate {
 public:
  ProfileControl();
  ~ProfileControl() override;

  void setPMPrint(platform::PrintSettings* settings, const platform::PrintSession* session);
  void setConstTable(PDEControlItem* table);

  // Action of the "Management Profile" button: prepares the window, runs it
  // modally and answers when its modal loop has ended. Nothing happens when
  // the window's layout cannot be loaded.
  void showProfileManagementWindow(platform::Object* sender);
  // Resets the window and reads the three lists from the profile list file.
  void initWithProfileControl();
  // Writes the user's changes onto the file as it is now, refreshes the
  // advanced face and the rules, closes. While the printer is being asked
  // for its profiles, OK waits for the merge and then does so. When another
  // dialog keeps the file busy beyond the lock's wait, nothing is written
  // and the window stays open with the user's changes, so that OK can be
  // pressed again; when the file cannot be written, the window stays open
  // as well and says why.
  void profileWindowOK(platform::Object* sender);
  // Closes without writing; the working lists are dropped.
  void profileWindowCancel(platform::Object* sender);
  // Shows the list the list menu now selects.
  void profileMenu(platform::Object* sender);

  // Edit group actions. Every refusal is silent and changes nothing.
  void addButton(platform::Object* sender);
  void editButton(platform::Object* sender);
  void deleteButton(platform::Object* sender);
  void browseButton(platform::Object* sender);
  void profileOK(platform::Object* sender);
  void profileCancel(platform::Object* sender);

  void vHandlingButtonSetDisable(bool add, bool edit, bool remove);
  void vProfileSettingsClearEditText();
  void vProfileSettingsAllDisablePart();
  void vProfileSettingsAllEnablePart();

  // The working list the list menu selects, or null.
  ProfileList* currentProfileDict();
  // True when the selected row's state is 1 to 4 (its file name and
  // location are the printer's); false without a selected row.
  bool isCustomProfile();

  // Table data source and delegate.
  int32_t numberOfRowsInTableView(platform::TableView* table) override;
  platform::ValueRef objectValueForTableColumn(platform::TableView* table,
                                               platform::TableColumn* column, int32_t row) override;
  void setObjectValue(platform::TableView* table, const platform::ValueRef& value,
                      platform::TableColumn* column, int32_t row) override;
  bool selectionShouldChangeInTableView(platform::TableView* table) override;
  bool shouldSelectRow(platform::TableView* table, int32_t row) override;
  void tableViewSelectionDidChange(platform::TableView* table) override;

  bool setOutlet(std::string_view name, platform::Object* value) override;
  bool performAction(std::string_view action, platform::Object* sender) override;

  // State for the host's reports and the tests.
  WindowMode mode() const { return buttonIdentify; }
  Protocol protocol() const { return protocolType; }
  platform::Window* window() const { return _profileManagementWindow; }
  const ProfileList& workingList(ListClass classIndex) const;
  const ProfileList& deleteList(ListClass classIndex) const;
  // True while the window waits for the printer's profiles (its note and
  // busy indicator shown), and when its OK waits for them.
  bool waitsForDiscovery() const { return discoveryWatch_ != nullptr; }
  bool okWaitsForDiscovery() const { return okPending_; }
  // Where the "icon" column's image is read from (tests point it elsewhere).
  void setIconPath(std::string path) { iconPath_ = std::move(path); }
  // Loads the window's layout from the plug-in bundle once; false when it
  // cannot be loaded.
  bool loadWindow();

 protected:
  platform::PrintSettings* setting = nullptr;
  const platform::PrintSession* session = nullptr;
  Protocol protocolType = kProtocolOther;
  PDEControlItem* constTable = nullptr;
  int16_t constTableCount = 0;  // kept for the record layout; unused
  platform::Window* _profileManagementWindow = nullptr;
  StoredProfileFace* onAdvancedView = nullptr;
  platform::PushButton* _addButton = nullptr;
  platform::PushButton* _browse = nullptr;
  platform::PushButton* _deleteButton = nullptr;
  platform::PushButton* _editButton = nullptr;
  platform::Box* _editGroupBox = nullptr;  // unused
  VXTextField* _fileNameEdit = nullptr;
  platform::Label* _fileNameText = nullptr;
  platform::PushButton* _localCancel = nullptr;
  platform::PushButton* _localOK = nullptr;
  platform::PopUpButton* _locationMenu = nullptr;
  platform::Label* _locationText = nullptr;
  VXTextField* _profileNameEdit = nullptr;
  platform::Label* _profileNameText = nullptr;
  platform::TableView* _profileTableView = nullptr;
  platform::PopUpButton* _profileMenu = nullptr;
  platform::View* _discoveryBusy = nullptr;     // the note that the printer is asked
  platform::Label* _saveProblemText = nullptr;  // why OK could not save
  WindowMode buttonIdentify = kModeIdle;
  ProfileList plistRGBDict{};
  ProfileList plistSIMDict{};
  ProfileList plistDSTDict{};
  ProfileList plistRGBDelete{};
  ProfileList plistSIMDDelete{};
  ProfileList plistDSTDelete{};

 private:
  // Enters the mode and publishes it on the window for the host's reports.
  void setMode(WindowMode mode);
  std::optional<ListClass> currentClass();
  ProfileList* currentDeleteList();
  bool usesPapStore() const;
  // True when the location menu offers more than one location to choose.
  bool locationIsChoosable() const;
  void appendToDeleteList(const ProfileItem& item);
  RowOrigins* currentOrigins();
  // Reads the three lists from `file` as the opening does; each class
  // answers 0 or -1.
  void readWorkingLists(ProfileFileSnapshot& file, ProfileList* (&lists)[3], int32_t (&status)[3]);
  // Carries the user's changes onto the file's lists as they are now, when
  // another dialog changed the file since the opening. With rebaseline set
  // the file's lists become the reading the changes are counted from.
  // True when the file had changed since (a working list moved).
  bool rebaseOntoFile(bool rebaseline = false);
  // The printer's profiles are asked for while the window is open: note and
  // indicator follow, and the end shows the merged lists.
  void watchDiscovery();
  void discoveryEnded();
  // The merged lists in the table, the user's changes kept (in idle mode;
  // otherwise once the entry is confirmed or cancelled).
  void showMergedLists();
  // Writes; false (with the reason shown) when the file could not be
  // written or was busy.
  bool writeWorkingLists();
  void showSaveProblem(const std::string& text);
  void setOkPending(bool pending);
  void endWindow();
  void clearTableSelection();
  // The nine controls of the edit group.
  std::array<platform::Control*, 9> editGroup() const;

  // The "icon" column's image: read once per opening of the window and per
  // icon path, not for every row the table draws.
  const std::shared_ptr<platform::Image>& iconImage();

  // The lists as the opening read them, and where each working row came
  // from, to tell the user's changes from another dialog's.
  std::array<ProfileList, 3> asRead_{};
  std::array<RowOrigins, 3> origins_{};

  std::unique_ptr<DiscoveryEndWatch> discoveryWatch_;
  bool okPending_ = false;  // set through setOkPending, which counts it
  std::string lastSaveProblem_;
  // File names an edit could not change: the printer holds them (a walk
  // confirmed the entries while the window was open).
  std::vector<std::string> keptFileNames_;
  bool mergedListsPending_ = false;

  std::unique_ptr<platform::Nib> windowNib_;
  // Files outside the bundle that the window uses (printer_files.h).
  std::string iconPath_ = profileIconPath(platform::Bundle::bundleForClass());
  std::shared_ptr<platform::Image> icon_;
  std::optional<std::string> iconReadFrom_;  // the path icon_ was read from
};

// Registers the dialogs' classes (ProfileControl, VXTextField, the table
// view) with the layout loader; the plug-in calls it once before it loads a
// layout.
void registerDialogLayoutClasses();

}  // namespace ZR_NS
