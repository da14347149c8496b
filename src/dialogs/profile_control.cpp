/*
 * Runs a modal window that edits three profile lists in memory and stores them in the profile list
 * file. Opening reads the lists and keeps a copy as read; adding, editing, deleting and the check
 * box change the working lists only, while row origins record where rows came from. OK takes the
 * file lock, carries the user's changes onto the file as it then is, and writes. While printer
 * discovery runs, OK is held back and repeated at its end. The window mode guards the rows: a
 * merge that arrives during an add or edit waits until that entry is confirmed or cancelled.
 */
#include "dialogs/profile_control.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "constraints/constraint_engine.h"
#include "dialogs/iconed_cell.h"
#include "dialogs/key_filters.h"
#include "dialogs/stored_profile_face.h"
#include "dialogs/vx_text_field.h"
#include "option_model/background_discovery.h"
#include "option_model/pde_common.h"
#include "platform/os/text_format.h"
#include "platform/ui/bundle.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_state.h"
#include "profile_store/file_failure.h"
#include "profile_store/list_ops.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_file_lock.h"
#include "profile_store/profile_file_snapshot.h"
#include "profile_store/utf8_text.h"

namespace ZR_NS {
namespace {

// Column identifiers of the profile table.
constexpr const char* kColumnInMenu = "inmenu";
constexpr const char* kColumnIcon = "icon";
constexpr const char* kColumnFileName = "filename";
constexpr const char* kColumnProfileName = "profilename";
constexpr const char* kColumnLocation = "location";
constexpr std::array<const char*, 3> kTextColumns = {kColumnFileName, kColumnProfileName,
                                                     kColumnLocation};

// Keys of the bundle's strings table.
constexpr const char* kDiskKey = "Disk";
constexpr const char* kCardKey = "Card";
constexpr const char* kTitleKey = "ProfileTitle";
// "The profiles could not be saved in FILE: REASON."
constexpr const char* kSaveProblemKey = "The profiles could not be saved in %1$@: %2$@.";
// A file the reader could not take whole, moved aside, or to be moved.
constexpr const char* kSetAsideKey =
    "%1$@ could not be read whole, so it was kept as %2$@ and the profiles start anew.";
constexpr const char* kNotWholeKey =
    "%1$@ cannot be read whole: it will be kept under another name when the profiles are saved.";
// The reason when the system gave none.
constexpr const char* kUnknownWriteReason = "the file could not be written";
constexpr const char* kBusyWriteReason = "another dialog kept the file busy";
constexpr const char* kFileNameKeptKey =
    "The file name %1$@ was kept: the printer holds that profile under this name.";

constexpr double kCellFontPoints = 12;
constexpr double kTableFontPoints = 9;

// The file-name field: 31 units, an extension of 3, file-name characters;
// the display-name field: 30 printable ASCII characters.
constexpr int32_t kFileNameMaxLength = 31;
constexpr int32_t kFileNameExtension = 3;
constexpr int32_t kProfileNameMaxLength = 30;
constexpr int32_t kProfileNameExtension = 0;

// What an entry added here carries (besides its index, kAddedIndexBase + slot).
constexpr int32_t kAddedProfileClass = 2;
constexpr int32_t kAddedDriver = 3;
// Item 0 is Disk because initWithProfileControl adds it first; profileOK reads any other item as
// the card.
constexpr int32_t kLocationItemDisk = 0;
constexpr char16_t kPathSeparator = u'/';
constexpr char kExtensionDot = '.';

// A click on the check box moves a state to its partner (inMenuToggled).
constexpr std::array<InMenuTreatment, 6> kInMenuTreatments = {{
    {kStateEarlierHidden, false, false, false},
    {kStateFoundHidden, false, true, false},
    {kStateEarlierShown, true, false, false},
    {kStateFoundShown, true, true, false},
    {kStateUnconfirmedHidden, false, false, true},
    {kStateUnconfirmedShown, true, false, true},
}};

// The window's modes: whether the table's selection may change.
struct ModeTreatment {
  WindowMode mode;
  // False while an entry is added or edited: profileOK finds the edited entry through the table's
  // selection, so a moved selection would send the edit to another row.
  bool selectionMayChange;
};
constexpr std::array<ModeTreatment, 3> kModeTreatments = {{
    {kModeIdle, true},
    {kModeAdding, false},
    {kModeEditing, false},
}};

bool selectionMayChangeIn(WindowMode mode) {
  for (const auto& row : kModeTreatments) {
    if (row.mode == mode) return row.selectionMayChange;
  }
  // A mode without a row in the table keeps the selection fixed.
  return false;
}

// A 32-byte name field as text: up to its first zero byte, never past the
// field; nullopt-like empty result with ok=false when it is not UTF-8.
std::string fieldText(const char (&field)[kProfileNameBytes], bool* ok = nullptr) {
  const std::string_view text(field, strnlen(field, kProfileNameBytes));
  const bool valid = isValidUtf8(text);
  if (ok) *ok = valid;
  // A name that is not UTF-8 comes back empty, so its cell is blank and it cannot equal a typed
  // file name in profileOK's duplicate check.
  return valid ? std::string(text) : std::string();
}

// Stores text in a 32-byte name field: whole characters only, and always
// room for the terminating zero, the rest zero.
void setFieldText(char (&field)[kProfileNameBytes], const std::string& text) {
  std::memset(field, 0, kProfileNameBytes);
  // The limit is 31 bytes and the cut falls between characters: 16 characters of two bytes each
  // need 32, so 15 of them, 30 bytes, are kept.
  const size_t n = utf8PrefixLength(text, kProfileNameBytes - 1);
  std::memcpy(field, text.data(), n);
}

// Without a bundle the key itself is the text, which is why the message keys are whole sentences
// with their placeholders.
std::string localized(const char* key) {
  const platform::Bundle* bundle = platform::Bundle::bundleForClass();
  return bundle ? bundle->localizedStringForKey(key, "") : std::string(key);
}

std::string locationName(Location location) {
  if (location == kLocationDisk) return localized(kDiskKey);
  if (location == kLocationCard) return localized(kCardKey);
  return {};
}

// The last component of a chosen file's path; empty when there is none.
std::u16string lastPathComponent(const std::string& path) {
  // Slashes at the end go first, so "/a/b/" becomes "/a/b" and gives "b", while "/" alone leaves
  // nothing.
  std::u16string units = platform::utf16FromUtf8(path);
  while (!units.empty() && units.back() == kPathSeparator) units.pop_back();
  const size_t slash = units.rfind(kPathSeparator);
  return slash == std::u16string::npos ? units : units.substr(slash + 1);
}

// A name from the open panel fits the file-name field: at most 31 units,
// every unit a file-name character, at most one ".".
bool isAcceptableBrowsedName(const std::u16string& name) {
  if (name.empty() || name.size() > static_cast<size_t>(kFileNameMaxLength)) return false;
  for (char16_t unit : name) {
    // This filter passes ASCII only, so an accepted name takes one byte per unit: 31 units fill 31
    // bytes and leave room for the zero in the name field. Surrogates are refused too, so looking
    // at single units is enough.
    if (!FilterEditTextInputKey(kInputKeyAsciiAppoint, unit)) return false;
  }
  // One dot allows an extension: "a.icc" passes, "a.b.icc" does not.
  return std::count(name.begin(), name.end(), static_cast<char16_t>(kExtensionDot)) <= 1;
}

}  // namespace

// Null for a state without a row, such as kStateEmpty; callers must test for it. The table then
// shows the box unchecked and a click leaves the state alone.
const InMenuTreatment* inMenuTreatment(ProfileState state) {
  for (const auto& row : kInMenuTreatments) {
    if (row.state == state) return &row;
  }
  return nullptr;
}

ProfileControl::ProfileControl() = default;
ProfileControl::~ProfileControl() {
  // An OK still waiting for discovery can no longer be carried out, so the wait is withdrawn and
  // the loss is reported in its place.
  if (okPending_) {
    noteSaveWaitsForDiscovery(false);
    noteSaveProblem(
        "the profile window's OK was not written: the session ended before the printer had "
        "answered");
  }
  // loadWindow made this object the table's delegate and data source; both are cleared so that the
  // table keeps no pointer to a destroyed object.
  if (_profileTableView) {
    _profileTableView->setDelegate(nullptr);
    _profileTableView->setDataSource(nullptr);
  }
}

// Only the pointers are kept, so both objects must outlive their use here. The session is read at
// each opening to find the protocol.
void ProfileControl::setPMPrint(platform::PrintSettings* s, const platform::PrintSession* p) {
  setting = s;
  session = p;
}

void ProfileControl::setConstTable(PDEControlItem* table) {
  constTable = table;
}

// The mode and the number reported on the window change together; setting buttonIdentify directly
// would leave the reported number behind.
void ProfileControl::setMode(WindowMode mode) {
  buttonIdentify = mode;
  platform::setReportedState(_profileManagementWindow, platform::kReportedModeProperty,
                             windowModeNumber(mode));
}

// The layout is loaded once and later openings reuse the window. Per-opening state is therefore
// reset in initWithProfileControl, not here.
bool ProfileControl::loadWindow() {
  if (_profileManagementWindow) return true;
  const platform::Bundle* bundle = platform::Bundle::bundleForClass();
  if (!bundle) return false;
  windowNib_ = bundle->loadNibNamed(kProfileWindowLayout, this);
  if (!windowNib_ || !_profileManagementWindow || !_profileTableView) {
    // Clearing the window pointer makes the next call load again; otherwise the test at the top
    // would accept a window that has no table.
    _profileManagementWindow = nullptr;
    return false;
  }
  _profileTableView->setDelegate(this);
  _profileTableView->setDataSource(this);
  return true;
}

void ProfileControl::showProfileManagementWindow(platform::Object*) {
  if (!loadWindow()) return;
  {
    // The advanced face's save and the window's lists: one read of the file.
    const ProfileFileReading reading;
    // The surrounding block ends the shared reading before the modal loop starts, so it does not
    // last as long as the window is open.
    initWithProfileControl();
  }
  _profileManagementWindow->setTitle(localized(kTitleKey));
  platform::runModalForWindow(_profileManagementWindow);
  _profileManagementWindow->center();
}

// Prepares every opening, not just the first: state left by an earlier opening is dropped, then
// the controls are set up and the lists are read.
void ProfileControl::initWithProfileControl() {
  setMode(kModeIdle);
  setOkPending(false);
  mergedListsPending_ = false;
  // Cleared before the file checks below, which may put a new message in its place.
  showSaveProblem("");
  // The user hears of a profile list file that could not be taken whole.
  if (const std::string aside = profileFileSetAside(); !aside.empty()) {
    showSaveProblem(platform::formatText(localized(kSetAsideKey), {profileListPath(), aside}));
  } else if (profileFileNotWhole()) {
    showSaveProblem(platform::formatText(localized(kNotWholeKey), {profileListPath()}));
  }
  watchDiscovery();
  // Forgetting the path makes iconImage read the icon file again, once for this opening.
  iconReadFrom_.reset();
  // The advanced face's choices are saved now so that profileWindowOK can restore them after it
  // has rebuilt the profile menus.
  if (onAdvancedView) onAdvancedView->saveChoicesToSettings();
  // Must come before the lists are read: usesPapStore chooses the store by this value.
  protocolType = PDECommon::commoniGetProtocol(session);

  if (platform::Bundle::bundleForClass() && _locationMenu) {
    // Only Disk is offered here, so locationIsChoosable is false unless another item is added, and
    // an edited entry keeps the location it has.
    _locationMenu->removeAllItems();
    _locationMenu->addItemWithTitle(localized(kDiskKey));
  }

  if (_profileTableView) {
    if (platform::TableColumn* icon = _profileTableView->tableColumnWithIdentifier(kColumnIcon)) {
      icon->setDataCell(std::make_unique<IconedCell>());
    }
    for (const char* id : kTextColumns) {
      if (platform::TableColumn* c = _profileTableView->tableColumnWithIdentifier(id)) {
        c->dataCell()->setFont(platform::systemFontOfSize(kCellFontPoints));
      }
    }
  }

  if (_profileMenu) {
    _profileMenu->setEnabled(true);
    // The list menu holds the lists in class order.
    _profileMenu->selectItemAtIndex(listClassNumber(kClassRGB));
  }

  vProfileSettingsClearEditText();
  if (_fileNameEdit) {
    // 31 ASCII characters and the terminating zero exactly fill the 32-byte name field; a higher
    // limit would let setFieldText cut what the user typed.
    _fileNameEdit->setMaxLength(kFileNameMaxLength, kFileNameExtension);
    _fileNameEdit->setInputKey(kInputKeyAsciiAppoint);
    _fileNameEdit->setOperateControl(_localOK);
  }
  if (_profileNameEdit) {
    _profileNameEdit->setMaxLength(kProfileNameMaxLength, kProfileNameExtension);
    _profileNameEdit->setInputKey(kInputKeyAscii);
  }

  vHandlingButtonSetDisable(true, false, false);
  if (_profileTableView) _profileTableView->setFont(platform::userFontOfSize(kTableFontPoints));
  vProfileSettingsAllDisablePart();

  // The delete lists are emptied as well, so entries deleted in an opening that was cancelled are
  // not passed to a later write.
  for (ProfileList* list : {&plistRGBDict, &plistSIMDict, &plistDSTDict, &plistRGBDelete,
                            &plistSIMDDelete, &plistDSTDelete}) {
    std::memset(list, 0, sizeof(ProfileList));
  }
  ProfileList* working[3] = {&plistRGBDict, &plistSIMDict, &plistDSTDict};
  int32_t status[3];
  ProfileFileSnapshot own;
  // Null when no reading is open around this call; the local snapshot then reads the file itself.
  ProfileFileSnapshot* shared = ProfileFileReading::current();
  readWorkingLists(shared ? *shared : own, working, status);
  // The baseline and the row origins are reset together, because an origin is a place in asRead_
  // and means nothing against another baseline.
  for (int32_t c = 0; c < kClassCount; ++c) {
    asRead_[c] = *working[c];
    resetRowOrigins(&origins_[c]);
  }

  if (_profileTableView) _profileTableView->reloadData();
  clearTableSelection();
}

// Fills the lists by class number. Each is emptied before its read, so slots the read does not
// fill are zero. The protocol decides which of the two readers is used, and must match the writer
// that writeWorkingLists picks.
void ProfileControl::readWorkingLists(ProfileFileSnapshot& file, ProfileList* (&lists)[3],
                                      int32_t (&status)[3]) {
  for (ListClass listClass : kListClasses) {
    const int32_t c = listClassNumber(listClass);
    *lists[c] = ProfileList{};
    status[c] = usesPapStore() ? file.readClassForDirectConnection(listClass, lists[c])
                               : file.readClass(listClass, lists[c]);
  }
}

// Merges by three lists per class: the baseline as read, the user's working list and the file now.
// Suppose the baseline was A and B, the user added C, and the file now holds A, B and D. C is
// carried onto A, B, D, and with rebaseline set A, B, D becomes the new baseline, so C still
// counts as the user's change. Returns whether any readable class of the file differed from its
// baseline.
bool ProfileControl::rebaseOntoFile(bool rebaseline) {
  bool moved = false;
  auto now = std::make_unique<std::array<ProfileList, 3>>();
  ProfileList* lists[3] = {&(*now)[0], &(*now)[1], &(*now)[2]};
  int32_t status[3];
  // The file as it is now, not as the host call read it.
  ProfileFileSnapshot file;
  readWorkingLists(file, lists, status);
  ProfileList* working[3] = {&plistRGBDict, &plistSIMDict, &plistDSTDict};
  for (int32_t c = 0; c < kClassCount; ++c) {
    // Unchanged since the opening: the working list is the result as it is.
    // Unreadable now: there is nothing to carry the changes onto, and the
    // working list is written whole, as it always was.
    if (status[c] != 0 || std::memcmp(lists[c], &asRead_[c], sizeof(ProfileList)) == 0) continue;
    moved = true;
    if (!rebaseline) {
      applyUserChanges(asRead_[c], *working[c], origins_[c], lists[c], nullptr, &keptFileNames_);
      *working[c] = *lists[c];
      continue;
    }
    // From here on the changes are counted from the file's lists as read
    // now, and each working row knows its place there.
    const ProfileList fileNow = *lists[c];
    RowOrigins rowsNow;
    // The list passed as lists[c] is both the file's content and the place of the result, which is
    // why fileNow was copied beforehand.
    applyUserChanges(asRead_[c], *working[c], origins_[c], lists[c], &rowsNow, &keptFileNames_);
    *working[c] = *lists[c];
    // The baseline is the file's plain content, not the merged list. With the merged list here,
    // the user's unsaved changes would no longer count as changes and the next comparison with the
    // file would fail.
    asRead_[c] = fileNow;
    origins_[c] = rowsNow;
  }
  return moved;
}

// Returns false with the reason in lastSaveProblem_ and on the window, and true once the lists are
// stored. The lock is held until the return, so reading, merging and writing form one step.
bool ProfileControl::writeWorkingLists() {
  // From reading the file as it is now to writing it, no other dialog's
  // change comes between.
  const ProfileFileLock lock;
  // Without the lock nothing is merged or written; the working lists stay as they are for another
  // OK.
  if (!lock.acquired()) {
    lastSaveProblem_ =
        platform::formatText(localized(kSaveProblemKey), {profileListPath(), kBusyWriteReason});
    return false;
  }
  // Counted from the file as it is now, so that a failed write leaves
  // working lists that the next OK carries onto the file again.
  rebaseOntoFile(true);
  // Library calls set errno on failure but do not clear it on success, so an old value would
  // otherwise be reported as the reason.
  errno = 0;
  // Only this store's write takes the delete lists, which is why appendToDeleteList fills them for
  // the same protocols only.
  const int32_t status =
      usesPapStore()
          ? VXPListWriteProfile_All_Pap(&plistRGBDict, &plistSIMDict, &plistDSTDict,
                                        &plistRGBDelete, &plistSIMDDelete, &plistDSTDelete)
          : VXPListWriteProfile_All(&plistRGBDict, &plistSIMDict, &plistDSTDict);
  // Copied at once, because reloading the table or building the message could change errno.
  const int why = errno;
  if (status != 0) {
    // The rows may have moved onto what another dialog stored meanwhile.
    if (_profileTableView) _profileTableView->reloadData();
    lastSaveProblem_ = platform::formatText(
        localized(kSaveProblemKey),
        {profileListPath(), why != 0 ? std::strerror(why) : kUnknownWriteReason});
    showSaveProblem(lastSaveProblem_);
    return false;
  }
  lastSaveProblem_.clear();
  showSaveProblem("");
  return true;
}

void ProfileControl::setOkPending(bool pending) {
  // Repeated calls with the same value pass no second note, so each start of a wait is matched by
  // one end.
  if (pending == okPending_) return;
  okPending_ = pending;
  noteSaveWaitsForDiscovery(pending);
}

// Either stores the lists and closes the window, or leaves it open: while discovery runs the
// request is only remembered, and discoveryEnded calls this method again; after a failed write the
// user can try once more or cancel.
void ProfileControl::profileWindowOK(platform::Object*) {
  // The merge of the printer's profiles comes first; OK follows its end.
  if (discoveryInProgress()) {
    // Discovery may have begun after the window opened, when no watch was made. Without a watch
    // nothing would call back to carry out the waiting OK.
    if (!discoveryWatch_) watchDiscovery();
    setOkPending(true);
    return;
  }
  const bool written = writeWorkingLists();
  // The session's end tells whether the user's last OK was written (also
  // one that waited for the printer's profiles and ran after the window's
  // script or loop had ended).
  noteSaveProblem(written ? std::string() : lastSaveProblem_);
  if (!written) return;
  if (onAdvancedView) {
    // Opened after the write, so the menus are rebuilt from the stored lists and not from an
    // earlier reading.
    const ProfileFileReading reading;
    onAdvancedView->rebuildProfileMenus();
    onAdvancedView->restoreChoicesFromSettings();
  }
  // Runs last, so that the rules see the control values as restored.
  if (constTable) vColorPresetConstraints(constTable);
  endWindow();
}

// The working lists are left as they are; nothing has been written, and the next opening clears
// them and reads the file again.
void ProfileControl::profileWindowCancel(platform::Object*) {
  endWindow();
}

void ProfileControl::endWindow() {
  // The watch goes first, so a discovery that ends later does not call into a closed window, and a
  // waiting OK is withdrawn with it.
  discoveryWatch_.reset();
  setOkPending(false);
  mergedListsPending_ = false;
  platform::stopModal();
  if (_profileManagementWindow) _profileManagementWindow->close();
}

void ProfileControl::showSaveProblem(const std::string& text) {
  if (!_saveProblemText) return;
  _saveProblemText->setStringValue(text);
  _saveProblemText->setHidden(text.empty());
}

// Keeps the watch and the busy sign in step: the sign shows exactly while a watch exists. A watch
// already there is kept, so calling this again does not register a second one.
void ProfileControl::watchDiscovery() {
  if (discoveryInProgress()) {
    if (!discoveryWatch_) {
      // The callback holds a plain pointer to this object; the watch is owned by the object and is
      // destroyed with it.
      discoveryWatch_ = std::make_unique<DiscoveryEndWatch>([this] { discoveryEnded(); });
    }
  } else {
    discoveryWatch_.reset();
  }
  if (_discoveryBusy) _discoveryBusy->setHidden(!discoveryWatch_);
}

void ProfileControl::discoveryEnded() {
  discoveryWatch_.reset();
  if (_discoveryBusy) _discoveryBusy->setHidden(true);
  // The printer's profiles are merged before a waiting OK runs, so that OK works on the merged
  // lists.
  showMergedLists();
  if (okPending_) {
    // Cleared before the call, because profileWindowOK sets it again if another discovery is
    // running by then.
    setOkPending(false);
    profileWindowOK(nullptr);
  }
}

// Brings what discovery stored in the file into the table while keeping the user's unsaved
// changes. In idle mode it runs at once; otherwise profileOK or profileCancel calls it after
// returning to idle.
void ProfileControl::showMergedLists() {
  if (buttonIdentify != kModeIdle) {
    // An entry is being added or edited: its row stays where it is until
    // the entry is confirmed or cancelled.
    mergedListsPending_ = true;
    return;
  }
  mergedListsPending_ = false;
  // Emptied first so that the message below speaks of names kept by this merge, not by an earlier
  // one.
  keptFileNames_.clear();
  {
    // If the lock cannot be had, the merge is skipped here without a message; writeWorkingLists
    // merges again before it writes.
    const ProfileFileLock lock;
    // A discovery that left the lists as they were leaves the table, and
    // what the user selected in it, alone.
    if (!lock.acquired() || !rebaseOntoFile(true)) return;
  }
  // A file name the user changed on an entry the walk has just confirmed
  // stays the printer's: say so, as the edit seemed to be taken.
  if (!keptFileNames_.empty()) {
    showSaveProblem(platform::formatText(localized(kFileNameKeptKey), {keptFileNames_.front()}));
  }
  if (_profileTableView) _profileTableView->reloadData();
  // Rows may have moved in the merge, so the selected row number could now stand for another
  // entry.
  clearTableSelection();
  vHandlingButtonSetDisable(true, false, false);
}

// The selection and the texts belong to the list shown before, so they are cleared before the
// table is filled from the newly chosen one.
void ProfileControl::profileMenu(platform::Object*) {
  clearTableSelection();
  vProfileSettingsClearEditText();
  vHandlingButtonSetDisable(true, false, false);
  if (_profileTableView) _profileTableView->reloadData();
}

std::optional<ListClass> ProfileControl::currentClass() {
  if (!_profileMenu) return std::nullopt;
  const platform::ValueRef v = _profileMenu->objectValue();
  // A menu without a value gives -1, which matches no class, so the result is empty and the
  // callers do nothing.
  const int64_t index = v ? v->integerValue() : -1;
  for (ListClass listClass : kListClasses) {
    if (index == listClassNumber(listClass)) return listClass;
  }
  return std::nullopt;
}

ProfileList* ProfileControl::currentProfileDict() {
  const std::optional<ListClass> shown = currentClass();
  if (!shown) return nullptr;
  switch (*shown) {
    case kClassRGB:
      return &plistRGBDict;
    case kClassSIM:
      return &plistSIMDict;
    case kClassDST:
      return &plistDSTDict;
    default:
      return nullptr;
  }
}

// Follows the same menu as currentProfileDict, so a removed entry lands in the delete list of its
// own class.
ProfileList* ProfileControl::currentDeleteList() {
  const std::optional<ListClass> shown = currentClass();
  if (!shown) return nullptr;
  switch (*shown) {
    case kClassRGB:
      return &plistRGBDelete;
    case kClassSIM:
      return &plistSIMDDelete;
    case kClassDST:
      return &plistDSTDelete;
    default:
      return nullptr;
  }
}

RowOrigins* ProfileControl::currentOrigins() {
  const std::optional<ListClass> shown = currentClass();
  return shown ? &origins_[listClassNumber(*shown)] : nullptr;
}

// A class other than SIM or DST gives the RGB list, so the result is a valid reference for any
// argument.
const ProfileList& ProfileControl::workingList(ListClass classIndex) const {
  return classIndex == kClassSIM   ? plistSIMDict
         : classIndex == kClassDST ? plistDSTDict
                                   : plistRGBDict;
}

const ProfileList& ProfileControl::deleteList(ListClass classIndex) const {
  return classIndex == kClassSIM   ? plistSIMDDelete
         : classIndex == kClassDST ? plistDSTDelete
                                   : plistRGBDelete;
}

const std::shared_ptr<platform::Image>& ProfileControl::iconImage() {
  // The path is remembered whatever the load gave, so a file that cannot be read is tried once per
  // opening and not for each row drawn.
  if (iconReadFrom_ != iconPath_) {
    icon_ = platform::Image::imageWithContentsOfFile(iconPath_);
    iconReadFrom_ = iconPath_;
  }
  return icon_;
}

// Decides three things that must agree: how the lists are read, how they are written, and whether
// removed entries are recorded.
bool ProfileControl::usesPapStore() const {
  return protocolType == kProtocolAppleTalk || protocolType == kProtocolUSB;
}

bool ProfileControl::locationIsChoosable() const {
  return _locationMenu && _locationMenu->numberOfItems() > 1;
}

// Records an entry as it was before an edit or a deletion, so it must be called before the slot is
// changed.
void ProfileControl::appendToDeleteList(const ProfileItem& item) {
  if (!usesPapStore()) return;
  ProfileList* deleted = currentDeleteList();
  if (!deleted) return;
  // A full list drops the copy; the operation goes on.
  if (deleted->iNum < 0 || deleted->iNum >= kProfileSlots) return;
  deleted->litem[deleted->iNum] = item;
  ++deleted->iNum;
}

// True when the selected entry's state lets only its display name be edited. An entry added here
// starts as kStateUnconfirmedShown, whose row allows all fields, so it gives false; so do a
// missing selection and a state without a row.
bool ProfileControl::isCustomProfile() {
  ProfileList* list = currentProfileDict();
  const int32_t row = _profileTableView ? _profileTableView->selectedRow() : -1;
  if (!list || row < 0 || row >= usedSlots(*list)) return false;
  const InMenuTreatment* t = inMenuTreatment(list->litem[row].iInMenu);
  return t && !t->allEditable;
}

void ProfileControl::clearTableSelection() {
  if (_profileTableView) _profileTableView->deselectAll();
}

// ---- buttons and the edit group ----------------------------------------------

void ProfileControl::vHandlingButtonSetDisable(bool add, bool edit, bool remove) {
  if (_addButton) _addButton->setEnabled(add);
  if (_editButton) _editButton->setEnabled(edit);
  if (_deleteButton) _deleteButton->setEnabled(remove);
}

void ProfileControl::vProfileSettingsClearEditText() {
  if (_fileNameEdit) _fileNameEdit->setStringValue("");
  if (_profileNameEdit) _profileNameEdit->setStringValue("");
  if (_locationMenu) _locationMenu->selectItemAtIndex(kLocationItemDisk);
}

// An outlet that was not bound is null in this array, so callers test each one.
std::array<platform::Control*, 9> ProfileControl::editGroup() const {
  return {_fileNameText, _profileNameText, _locationText, _fileNameEdit, _profileNameEdit,
          _locationMenu, _browse,          _localCancel,  _localOK};
}

void ProfileControl::vProfileSettingsAllDisablePart() {
  for (platform::Control* c : editGroup()) {
    if (c) c->setEnabled(false);
  }
}

void ProfileControl::vProfileSettingsAllEnablePart() {
  for (platform::Control* c : editGroup()) {
    if (c) c->setEnabled(true);
  }
}

void ProfileControl::addButton(platform::Object*) {
  vProfileSettingsClearEditText();
  // The list menu is locked until the entry is confirmed or cancelled, because profileOK writes
  // into the list the menu names at that moment.
  if (_profileMenu) _profileMenu->setEnabled(false);
  vHandlingButtonSetDisable(false, false, false);
  vProfileSettingsAllEnablePart();
  // OK waits for a name in the file-name field or from Browse.
  if (_localOK) _localOK->setEnabled(false);
  setMode(kModeAdding);
}

// The fields already hold the selected entry's texts, put there by shouldSelectRow. Here it is
// only decided which of them may be changed.
void ProfileControl::editButton(platform::Object*) {
  vHandlingButtonSetDisable(false, false, false);
  // For such an entry profileOK leaves the file name and the location alone, so their controls are
  // disabled to match.
  if (isCustomProfile()) {
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             _profileNameText, _profileNameEdit, _localCancel, _localOK}) {
      if (c) c->setEnabled(true);
    }
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             _fileNameText, _fileNameEdit, _locationText, _locationMenu, _browse}) {
      if (c) c->setEnabled(false);
    }
  } else {
    vProfileSettingsAllEnablePart();
  }
  if (_profileMenu) _profileMenu->setEnabled(false);
  setMode(kModeEditing);
}

void ProfileControl::browseButton(platform::Object*) {
  platform::OpenPanel panel;
  if (!panel.runModalForDirectory(profileBrowseFolder(platform::Bundle::bundleForClass()), "", {}))
    return;
  // Emptied before the new name is judged: if it is refused, the field is blank and OK stays
  // disabled, so the former name cannot be confirmed by mistake. Cancelling the panel has returned
  // earlier and changes nothing.
  if (_fileNameEdit) _fileNameEdit->setStringValue("");
  if (_localOK) _localOK->setEnabled(false);

  const std::u16string name = lastPathComponent(panel.url());
  if (!isAcceptableBrowsedName(name)) return;
  const std::string text = platform::utf8FromUtf16(name);
  if (_fileNameEdit) {
    _fileNameEdit->setStringValue(text);
    _fileNameEdit->setOldString(text);
  }
  if (_localOK) _localOK->setEnabled(true);
}

// Confirms an add or an edit in the working list. The checks come first, and a refused entry
// returns with the mode, the texts and the list unchanged, so the user can correct it.
void ProfileControl::profileOK(platform::Object*) {
  ProfileList* list = currentProfileDict();
  const std::string fileName = _fileNameEdit ? _fileNameEdit->stringValue() : std::string();
  const std::string profileName =
      _profileNameEdit ? _profileNameEdit->stringValue() : std::string();
  const int32_t locationItem = _locationMenu ? _locationMenu->intValue() : kLocationItemDisk;
  Location location = locationItem == kLocationItemDisk ? kLocationDisk : kLocationCard;

  // A file name that begins with a dot is refused even though the field accepts the character.
  if (!list || fileName.empty() || fileName.front() == kExtensionDot) return;

  const int32_t selected = _profileTableView ? _profileTableView->selectedRow() : -1;
  const bool editing = buttonIdentify == kModeEditing;
  // An edited entry keeps its location unless the user could choose another
  // one: a printer profile's location is the printer's, and a location menu
  // with a single item offers no choice (a profile on the card stays there).
  if (editing && selected >= 0 && selected < usedSlots(*list) &&
      (isCustomProfile() || !locationIsChoosable())) {
    location = list->litem[selected].iLocation;
  }
  for (int32_t row = 0; row < usedSlots(*list); ++row) {
    // The edited row is passed over, since otherwise changing only the display name would clash
    // with the entry itself.
    if (editing && row == selected) continue;
    const ProfileItem& item = list->litem[row];
    // Only the pair of file name and location must be unique: the same name may stand once on disk
    // and once on the card.
    if (fieldText(item.FileName) == fileName && item.iLocation == location) return;
  }

  int32_t slot = -1;
  bool custom = false;
  if (buttonIdentify == kModeAdding) {
    // Takes the first free slot; when all are in use the slot stays -1 and the add is given up.
    for (int32_t i = 0; i < kProfileSlots; ++i) {
      if (list->litem[i].iInMenu == kStateEmpty) {
        slot = i;
        break;
      }
    }
    if (slot < 0) return;
  } else if (editing) {
    if (selected < 0 || selected >= usedSlots(*list)) return;
    slot = selected;
    custom = isCustomProfile();
    // The former entry is copied before it is overwritten below, so the delete list holds the old
    // file name and location.
    appendToDeleteList(list->litem[slot]);
  } else {
    return;
  }

  ProfileItem& entry = list->litem[slot];
  if (!custom) setFieldText(entry.FileName, fileName);
  setFieldText(entry.ProfileName, profileName);
  if (!custom) entry.iLocation = location;
  // An edit keeps the entry's index, state, class and driver; only an add sets them and raises the
  // count.
  if (buttonIdentify == kModeAdding) {
    entry.iIndexOnDevice = slot + kAddedIndexBase;
    entry.iInMenu = kStateUnconfirmedShown;
    entry.iProfileClass = kAddedProfileClass;
    entry.iDriver = kAddedDriver;
    ++list->iNum;
    // Marks the row as new since the last reading, so that a later merge can tell it from rows
    // that came from the file.
    noteRowAdded(currentOrigins(), slot);
  }

  vProfileSettingsClearEditText();
  if (_profileMenu) _profileMenu->setEnabled(true);
  vHandlingButtonSetDisable(true, false, false);
  vProfileSettingsAllDisablePart();
  if (_profileTableView) _profileTableView->reloadData();
  clearTableSelection();
  // Idle must be set before the merge is shown, or showMergedLists would put it off again.
  setMode(kModeIdle);
  if (mergedListsPending_) showMergedLists();
}

void ProfileControl::profileCancel(platform::Object*) {
  vProfileSettingsClearEditText();
  clearTableSelection();
  if (_profileMenu) _profileMenu->setEnabled(true);
  vHandlingButtonSetDisable(true, false, false);
  vProfileSettingsAllDisablePart();
  setMode(kModeIdle);
  // A merge that arrived during the add or edit is shown now that no entry depends on its row.
  if (mergedListsPending_) showMergedLists();
}

// Removes the selected entry from the working list only; the file changes with the window's OK. A
// missing or outdated selection leaves the list as it is.
void ProfileControl::deleteButton(platform::Object*) {
  vHandlingButtonSetDisable(true, false, false);
  vProfileSettingsAllDisablePart();
  ProfileList* list = currentProfileDict();
  const int32_t row = _profileTableView ? _profileTableView->selectedRow() : -1;
  const int32_t used = list ? usedSlots(*list) : 0;
  if (!list || row < 0 || row >= used) return;

  appendToDeleteList(list->litem[row]);
  // Given the count before the removal, so that the origins can close the same gap as the rows.
  noteRowDeleted(currentOrigins(), row, used);
  // With 5 entries and row 1 deleted, entries 2 to 4 move to 1 to 3 and slot 4 is cleared below.
  // Without the move the list would have a hole inside the counted range.
  std::copy(&list->litem[row + 1], &list->litem[used], &list->litem[row]);
  // The freed slot goes back to all zero, as every slot behind the list is.
  std::memset(&list->litem[used - 1], 0, sizeof(ProfileItem));
  list->iNum = used - 1;

  _profileTableView->reloadData();
  // The row number now stands for the entry that moved up, so a selection left on it would aim the
  // next edit or deletion at an entry the user did not pick.
  if (_profileTableView->numberOfSelectedRows() > 0) _profileTableView->deselectRow(row);
}

// ---- table data source and delegate ------------------------------------------

int32_t ProfileControl::numberOfRowsInTableView(platform::TableView*) {
  ProfileList* list = currentProfileDict();
  return list ? usedSlots(*list) : 0;
}

// Answers one cell from the working list shown. A row out of range, a missing column or an unknown
// identifier gives an empty text, so a table asking with old row numbers reads nothing outside the
// list.
platform::ValueRef ProfileControl::objectValueForTableColumn(platform::TableView*,
                                                             platform::TableColumn* column,
                                                             int32_t row) {
  ProfileList* list = currentProfileDict();
  if (!list || !column || row < 0 || row >= usedSlots(*list)) return platform::Value::string("");
  const ProfileItem& item = list->litem[row];
  const std::string& id = column->identifier();
  const InMenuTreatment* treatment = inMenuTreatment(item.iInMenu);

  if (id == kColumnInMenu) {
    return platform::Value::integer(treatment && treatment->inMenu ? 1 : 0);
  }
  if (id == kColumnIcon) {
    if (protocolType == kProtocolLPD || protocolType == kProtocolBonjour) {
      platform::Cell* cell = column->dataCell();
      // One cell object serves the whole column, so the image is taken away before each row;
      // otherwise a row would show the icon set for the row before it.
      cell->setImage(nullptr);
      if (treatment && treatment->onPrinter) cell->setImage(iconImage());
    }
    return platform::Value::string("");
  }
  if (id == kColumnFileName) return platform::Value::string(fieldText(item.FileName));
  if (id == kColumnProfileName) return platform::Value::string(fieldText(item.ProfileName));
  if (id == kColumnLocation) return platform::Value::string(locationName(item.iLocation));
  return platform::Value::string("");
}

// The value passed in is ignored: a click flips the stored state to its partner, for example
// kStateFoundHidden to kStateFoundShown, which keeps what is known about the printer. Other
// columns cannot be edited in the table.
void ProfileControl::setObjectValue(platform::TableView* table, const platform::ValueRef&,
                                    platform::TableColumn* column, int32_t row) {
  (void)table;
  ProfileList* list = currentProfileDict();
  if (!list || !column || column->identifier() != kColumnInMenu) return;
  if (row < 0 || row >= usedSlots(*list)) return;
  ProfileItem& item = list->litem[row];
  if (inMenuTreatment(item.iInMenu)) item.iInMenu = inMenuToggled(item.iInMenu);
}

bool ProfileControl::selectionShouldChangeInTableView(platform::TableView*) {
  return selectionMayChangeIn(buttonIdentify);
}

// Agrees to the selection and prepares the window for it. It works with the row it is given, not
// with selectedRow, because the table asks before the selection moves.
bool ProfileControl::shouldSelectRow(platform::TableView*, int32_t row) {
  if (buttonIdentify == kModeIdle) vHandlingButtonSetDisable(true, true, true);
  ProfileList* list = currentProfileDict();
  if (!list || row < 0 || row >= usedSlots(*list)) return true;
  const ProfileItem& item = list->litem[row];
  const InMenuTreatment* treatment = inMenuTreatment(item.iInMenu);
  // An entry found on the printer may be edited but not deleted. deleteButton does not look at the
  // state, so this button setting carries the rule.
  if (treatment && treatment->onPrinter) vHandlingButtonSetDisable(true, true, false);
  if (_fileNameEdit) _fileNameEdit->setStringValue(fieldText(item.FileName));
  if (_profileNameEdit) _profileNameEdit->setStringValue(fieldText(item.ProfileName));
  // An entry on the card leaves the menu as it stands; profileOK takes the location from the entry
  // itself when the menu offers no choice.
  if (item.iLocation == kLocationDisk && _locationMenu) {
    _locationMenu->selectItemAtIndex(kLocationItemDisk);
  }
  return true;
}

void ProfileControl::tableViewSelectionDidChange(platform::TableView* table) {
  // With a row still selected, shouldSelectRow has already set the texts and buttons, and clearing
  // them here would undo that.
  if (!table || table->numberOfSelectedRows() > 0) return;
  if (buttonIdentify == kModeIdle) vHandlingButtonSetDisable(true, false, false);
  vProfileSettingsClearEditText();
}

// ---- outlets and actions -----------------------------------------------------

bool ProfileControl::setOutlet(std::string_view name, platform::Object* value) {
  using platform::bindOutlet;
  // The chain stops at the first outlet that takes the name and gives false when none does. The
  // strings must match the names used in the window's layout.
  return bindOutlet("_profileManagementWindow", name, value, _profileManagementWindow) ||
         bindOutlet("onAdvancedView", name, value, onAdvancedView) ||
         bindOutlet("_addButton", name, value, _addButton) ||
         bindOutlet("_browse", name, value, _browse) ||
         bindOutlet("_deleteButton", name, value, _deleteButton) ||
         bindOutlet("_editButton", name, value, _editButton) ||
         bindOutlet("_editGroupBox", name, value, _editGroupBox) ||
         bindOutlet("_fileNameEdit", name, value, _fileNameEdit) ||
         bindOutlet("_fileNameText", name, value, _fileNameText) ||
         bindOutlet("_localCancel", name, value, _localCancel) ||
         bindOutlet("_localOK", name, value, _localOK) ||
         bindOutlet("_locationMenu", name, value, _locationMenu) ||
         bindOutlet("_locationText", name, value, _locationText) ||
         bindOutlet("_profileNameEdit", name, value, _profileNameEdit) ||
         bindOutlet("_profileNameText", name, value, _profileNameText) ||
         bindOutlet("_profileTableView", name, value, _profileTableView) ||
         bindOutlet("_profileMenu", name, value, _profileMenu) ||
         bindOutlet("_discoveryBusy", name, value, _discoveryBusy) ||
         bindOutlet("_saveProblemText", name, value, _saveProblemText);
}

// Links the action names of the layout to the methods; a new button action needs a row here to be
// reached by name.
bool ProfileControl::performAction(std::string_view action, platform::Object* sender) {
  static constexpr platform::ActionEntry<ProfileControl> kActions[] = {
      {"showProfileManagementWindow:", &ProfileControl::showProfileManagementWindow},
      {"profileWindowOK:", &ProfileControl::profileWindowOK},
      {"profileWindowCancel:", &ProfileControl::profileWindowCancel},
      {"profileMenu:", &ProfileControl::profileMenu},
      {"addButton:", &ProfileControl::addButton},
      {"editButton:", &ProfileControl::editButton},
      {"deleteButton:", &ProfileControl::deleteButton},
      {"browseButton:", &ProfileControl::browseButton},
      {"profileOK:", &ProfileControl::profileOK},
      {"profileCancel:", &ProfileControl::profileCancel},
  };
  return platform::dispatchAction(this, kActions, action, sender);
}

// Must run before the window's layout is loaded, since the loader can create only classes it has
// been told of.
void registerDialogLayoutClasses() {
  platform::registerLayoutClass(
      {"ProfileControl", "", [](QWidget*) { return std::make_unique<ProfileControl>(); }});
  platform::registerLayoutClass(
      {"VXTextField", "QLineEdit", [](QWidget* widget) -> std::unique_ptr<platform::Object> {
         QLineEdit* edit = platform::TextField::lineEditOf(widget);
         // A widget without a line edit gives no object, so VXTextField is not built around a null
         // pointer.
         if (!edit) return nullptr;
         return std::make_unique<VXTextField>(edit);
       }});
  platform::registerTableViewLayoutClass();
}

}  // namespace ZR_NS
