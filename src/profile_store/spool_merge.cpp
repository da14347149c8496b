// Spool of the walked profile table and its merge into the three lists.
#include "profile_store/spool_merge.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "profile_store/file_failure.h"
#include "profile_store/list_ops.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_file_lock.h"
#include "profile_store/profile_file_snapshot.h"
#include "profile_store/utf8_text.h"

namespace ZR_NS {

namespace {

// The profile table entry in the maker's private MIB, and its columns.
#define ZR_PROFILE_ENTRY_OID 1, 3, 6, 1, 4, 1, 99999, 1, 1, 1, 1, 6, 13, 1, 1

constexpr oid kFirstRow = 1;
constexpr oid kLastRow = kProfileSlots;
constexpr size_t kNameTextBytes = kProfileNameBytes - 1;

enum class Field { IndexOnDevice, Location, ProfileName, FileName, ProfileClass, Driver };

struct ColumnRule {
  const oid* columnOid;
  u_char type;
  Field field;
};

// Per-class rule of the merge: which lists a walked row of that class joins.
struct ClassRoute {
  int32_t profileClass;
  std::optional<ListClass> lists[2];
};

constexpr ClassRoute kClassRoutes[] = {
    {1, {kClassRGB, std::nullopt}},
    {2, {kClassRGB, std::nullopt}},
    {3, {kClassSIM, kClassDST}},
};

struct StateMove {
  ProfileState before;
  ProfileState afterSuccess;
  ProfileState afterFailure;
};

// Marking before the merge: found profiles go back to unconfirmed; a failed
// walk drops those only a walk had found and keeps menu entries as state 6.
constexpr StateMove kMarkMoves[] = {
    {kStateEarlierHidden, kStateEarlierHidden, kStateEmpty},
    {kStateFoundHidden, kStateEarlierHidden, kStateEmpty},
    {kStateFoundShown, kStateEarlierShown, kStateUnconfirmedShown},
};

struct StateChange {
  ProfileState from;
  ProfileState to;
};

// A profile that the walk finds again.
constexpr StateChange kFoundChanges[] = {
    {kStateEarlierHidden, kStateFoundHidden},
    {kStateUnconfirmedHidden, kStateFoundHidden},
    {kStateEarlierShown, kStateFoundShown},
    {kStateUnconfirmedShown, kStateFoundShown},
};

constexpr char kAllowedMarks[] = "!#$%&'()-.^_`{}~";
constexpr size_t kMaxStem = 27;
constexpr size_t kMaxExtension = 3;

bool isPosixAlnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The text up to its first zero byte, cut to the field on a whole
// character: a cut inside one would leave a name that is not UTF-8, which the
// file leaves out. Text that is not UTF-8 where the cut falls is cut at the
// field's size.
void storeText(char (&field)[kProfileNameBytes], const netsnmp_variable_list* var) {
  std::memset(field, 0, sizeof field);
  if (!var->val.string) return;
  const void* zero = std::memchr(var->val.string, 0, var->val_len);
  const size_t length =
      zero ? size_t(static_cast<const u_char*>(zero) - var->val.string) : var->val_len;
  const std::string_view text(reinterpret_cast<const char*>(var->val.string), length);
  size_t n = utf8PrefixLength(text, kNameTextBytes);
  const size_t raw = std::min(length, kNameTextBytes);
  if (n < raw && utf8PrefixLength(text.substr(n), raw) == 0) n = raw;
  std::memcpy(field, text.data(), n);
}

void storeValue(ProfileItem* row, Field field, const netsnmp_variable_list* var) {
  const int32_t number = var->val.integer ? static_cast<int32_t>(*var->val.integer) : 0;
  switch (field) {
    case Field::IndexOnDevice:
      row->iIndexOnDevice = number;
      ++PlistForSpool.iNum;
      break;
    case Field::Location:
      row->iLocation = locationOfNumber(number);
      break;
    case Field::ProfileClass:
      row->iProfileClass = number;
      break;
    case Field::Driver:
      row->iDriver = number;
      break;
    case Field::ProfileName:
      storeText(row->ProfileName, var);
      break;
    case Field::FileName:
      storeText(row->FileName, var);
      break;
  }
}

void clearSlot(ProfileItem* item) {
  *item = ProfileItem{};
}

bool sameProfile(const ProfileItem& a, const ProfileItem& b) {
  return std::memcmp(a.FileName, b.FileName, kProfileNameBytes) == 0 && a.iLocation == b.iLocation;
}

bool isTakenLocation(Location location) {
  return location == kLocationDisk || location == kLocationCard;
}

// Drops stored entries whose file names the printer cannot hold; answers
// whether any went.
bool dropBadNames(ProfileList* list) {
  bool dropped = false;
  for (ProfileItem& item : list->litem) {
    if (item.FileName[0] == '\0' || bJudgement8point3Format(item.FileName)) continue;
    clearSlot(&item);
    --list->iNum;
    dropped = true;
  }
  return dropped;
}

}  // namespace

const oid iOidIndexOnDevice[kColumnOidLength] = {ZR_PROFILE_ENTRY_OID, 1};
const oid iOidSourceType[kColumnOidLength] = {ZR_PROFILE_ENTRY_OID, 2};
const oid iOidProfileName[kColumnOidLength] = {ZR_PROFILE_ENTRY_OID, 3};
const oid iOidFileName[kColumnOidLength] = {ZR_PROFILE_ENTRY_OID, 4};
const oid iOidProfileClass[kColumnOidLength] = {ZR_PROFILE_ENTRY_OID, 5};
const oid iOidProfileAvailability[kColumnOidLength] = {ZR_PROFILE_ENTRY_OID, 7};

ProfileList PlistForSpool;

namespace {
// Column 6 is not taken.
constexpr ColumnRule kColumnRules[] = {
    {iOidIndexOnDevice, ASN_INTEGER, Field::IndexOnDevice},
    {iOidSourceType, ASN_INTEGER, Field::Location},
    {iOidProfileName, ASN_OCTET_STR, Field::ProfileName},
    {iOidFileName, ASN_OCTET_STR, Field::FileName},
    {iOidProfileClass, ASN_INTEGER, Field::ProfileClass},
    {iOidProfileAvailability, ASN_INTEGER, Field::Driver},
};
}  // namespace

void vSpoolPlist(const oid* name, size_t length, const netsnmp_variable_list* var, int32_t start) {
  if (start == 1) {
    PlistForSpool = ProfileList{};
    return;
  }
  if (!name || !var || length < kCellOidLength) return;
  const oid row = name[kRowSubId];
  if (row < kFirstRow || row > kLastRow) return;
  for (const ColumnRule& rule : kColumnRules) {
    if (std::memcmp(name, rule.columnOid, kColumnOidLength * sizeof(oid)) != 0) continue;
    if (var->type == rule.type) storeValue(&PlistForSpool.litem[row - 1], rule.field, var);
    return;
  }
}

void vDeleteMIBprofilesTemporary(int32_t walkFlag, ProfileList* list) {
  if (!list) return;
  for (ProfileItem& item : list->litem) {
    for (const StateMove& move : kMarkMoves) {
      if (item.iInMenu != move.before) continue;
      item.iInMenu = walkFlag == kWalkSucceeded ? move.afterSuccess : move.afterFailure;
      break;
    }
  }
}

void vRestructDetail(int32_t spoolSlot, ProfileList* list) {
  if (!list || spoolSlot < 0 || spoolSlot >= kProfileSlots) return;
  const ProfileItem& row = PlistForSpool.litem[spoolSlot];
  // A merged list can carry an iNum outside 0..500; the search stays within
  // the slots.
  const int32_t bound = usedSlots(*list);
  for (int32_t i = 0; i < bound; ++i) {
    ProfileItem& item = list->litem[i];
    if (!sameProfile(item, row)) continue;
    for (const StateChange& change : kFoundChanges) {
      if (item.iInMenu == change.from) {
        item.iInMenu = change.to;
        break;
      }
    }
    return;
  }
  for (ProfileItem& item : list->litem) {
    if (item.iInMenu != kStateEmpty) continue;
    item = row;
    item.iInMenu = kStateFoundHidden;
    ++list->iNum;
    return;
  }
}

void vMergeSpoolIntoLists(int32_t walkFlag, ProfileList* rgb, ProfileList* sim, ProfileList* dst) {
  if (!rgb || !sim || !dst) return;
  ProfileList* const lists[] = {rgb, sim, dst};  // in class order
  for (ProfileList* list : lists) vDeleteMIBprofilesTemporary(walkFlag, list);

  bool dropped = false;
  for (ProfileList* list : lists) dropped = dropBadNames(list) || dropped;
  if (dropped) {
    for (ProfileList* list : lists) VXPListPaddingProfile_Dict(list);
  }

  // An agent that repeats column 1 can count past the spool's slots.
  const int32_t rows = usedSlots(PlistForSpool);
  for (int32_t slot = 0; slot < rows; ++slot) {
    const ProfileItem& row = PlistForSpool.litem[slot];
    if (!isTakenLocation(row.iLocation) || !bJudgement8point3Format(row.FileName)) continue;
    for (const ClassRoute& route : kClassRoutes) {
      if (route.profileClass != row.iProfileClass) continue;
      for (const std::optional<ListClass>& target : route.lists) {
        if (target) vRestructDetail(slot, lists[listClassNumber(*target)]);
      }
    }
  }

  for (ProfileList* list : lists) {
    VXPListCleanProfile_Dict(list);
    VXPListPaddingProfile_Dict(list);
    VXPListSalvage_Dict(list);
  }
}

int32_t vRestructPlistSpool2Current(int32_t walkFlag) {
  // Another dialog's change to the file ends before this merge reads it; one
  // that does not end in time leaves the merge to the next walk.
  const ProfileFileLock lock;
  if (!lock.acquired()) {
    noteProfileFileFailure(profileLockBusyText());
    return -1;
  }
  ProfileList lists[3] = {};
  // The host call's reading of the file serves when the file has not
  // changed since: the dialog then waits for no second read after the walk.
  // A file that is there but cannot be read is not taken for an empty one:
  // the merge is given up and the file stays as it is. One the reader
  // cannot take whole is merged as far as it reads and moved aside by the
  // write.
  switch (readProfileListsForChange(&lists[listClassNumber(kClassRGB)],
                                    &lists[listClassNumber(kClassSIM)],
                                    &lists[listClassNumber(kClassDST)])) {
    case FileForChange::Unreadable:
      return -1;
    case FileForChange::Read:
    case FileForChange::Absent:
    case FileForChange::NotWhole:
      break;
  }
  vMergeSpoolIntoLists(walkFlag, &lists[listClassNumber(kClassRGB)],
                       &lists[listClassNumber(kClassSIM)], &lists[listClassNumber(kClassDST)]);
  return VXPListWriteProfile_All(&lists[listClassNumber(kClassRGB)],
                                 &lists[listClassNumber(kClassSIM)],
                                 &lists[listClassNumber(kClassDST)]);
}

int32_t bJudgement8point3Format(const char* name) {
  if (!name || name[0] == '\0') return 0;
  const size_t length = std::strlen(name);
  const char* dot = std::strchr(name, '.');
  if (!dot) {
    if (length > kMaxStem) return 0;
  } else {
    const size_t stem = size_t(dot - name);
    const size_t extension = length - stem - 1;
    if (stem < 1 || stem > kMaxStem || extension > kMaxExtension) return 0;
  }
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!isPosixAlnum(c) && !std::strchr(kAllowedMarks, c)) return 0;
  }
  return 1;
}

}  // namespace ZR_NS
