// Arbitrary sequences of walked variables (columns, row numbers, name
// lengths, types and values) through the walk spool and the merge into three
// profile lists as read from a file that holds profiles in every state (or
// from no file). Afterwards no entry is left in state 3, every stored name
// passes the file-name test, every profile the merge must keep is still
// there, every row the walk delivered has arrived, and merging the same
// successful walk again changes nothing. The merge runs on the records: the
// profile list file's round trip is the profile_file target's concern, and
// rewriting the whole file three times a run made this one crawl.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "profile_store/list_ops.h"
#include "profile_store/profile_list.h"
#include "profile_store/spool_merge.h"

namespace {

using namespace ZR_NS;

constexpr const oid* kColumns[] = {iOidIndexOnDevice, iOidSourceType,   iOidProfileName,
                                   iOidFileName,      iOidProfileClass, iOidProfileAvailability};
// Types a printer may answer with, the exceptions among them.
constexpr u_char kTypes[] = {ASN_INTEGER,       ASN_OCTET_STR,       ASN_NULL,
                             ASN_OBJECT_ID,     ASN_COUNTER,         ASN_IPADDRESS,
                             ASN_TIMETICKS,     ASN_OPAQUE,          ASN_GAUGE,
                             SNMP_NOSUCHOBJECT, SNMP_NOSUCHINSTANCE, SNMP_ENDOFMIBVIEW};
constexpr size_t kRecordHeader = 6;
constexpr size_t kMaxNameLength = kCellOidLength + 4;

struct Lists {
  ProfileList rgb;
  ProfileList sim;
  ProfileList dst;
};

std::unique_ptr<Lists> zeroLists() {
  auto lists = std::make_unique<Lists>();
  std::memset(lists.get(), 0, sizeof(Lists));
  return lists;
}

void addProfile(ProfileList* list, int32_t index, ProfileState state, const char* name,
                Location location, int32_t profileClass) {
  ProfileItem& item = list->litem[list->iNum++];
  item.iIndexOnDevice = index;
  item.iInMenu = state;
  item.iProfileClass = profileClass;
  std::strncpy(item.FileName, name, kProfileNameBytes - 1);
  std::strncpy(item.ProfileName, name, kProfileNameBytes - 1);
  item.iLocation = location;
}

// Every state code in every list; the names are also what seeds walk.
std::unique_ptr<Lists> seedLists() {
  auto lists = zeroLists();
  static constexpr const char* kNames[] = {"",       "E1.ICC", "E2.ICC", "E3.ICC",
                                           "E4.ICC", "E5.ICC", "E6.ICC"};
  for (int32_t state = 1; state <= 6; ++state) {
    const ProfileState code = profileStateOfNumber(state);
    addProfile(&lists->rgb, state, code, kNames[state], kLocationDisk, 1);
    addProfile(&lists->sim, state, code, kNames[state], kLocationCard, 3);
    addProfile(&lists->dst, state, code, kNames[state], kLocationDisk, 3);
  }
  return lists;
}

// Whether the merge must keep an entry the file held before it.
bool mustKeep(const ProfileItem& item, bool walkSucceeded) {
  if (item.iInMenu == kStateEmpty || !bJudgement8point3Format(item.FileName)) return false;
  if (item.iInMenu == kStateEarlierHidden || item.iInMenu == kStateFoundHidden) {
    return walkSucceeded;
  }
  return true;
}

void checkList(const ProfileList& before, const ProfileList& after, bool walkSucceeded) {
  ZR_FUZZ_REQUIRE(after.iNum >= 0 && after.iNum <= kProfileSlots);
  for (int32_t i = 0; i < kProfileSlots; ++i) {
    const ProfileItem& item = after.litem[i];
    if (i < after.iNum) {
      ZR_FUZZ_REQUIRE(item.iInMenu >= kStateEarlierHidden &&
                      item.iInMenu <= kStateUnconfirmedShown);
      ZR_FUZZ_REQUIRE(item.iInMenu != kStateEarlierShown);
      ZR_FUZZ_REQUIRE(bJudgement8point3Format(item.FileName));
    } else {
      ZR_FUZZ_REQUIRE(item.iInMenu == kStateEmpty);
    }
  }
  for (int32_t i = 0; i < usedSlots(before); ++i) {
    ZR_FUZZ_REQUIRE(!mustKeep(before.litem[i], walkSucceeded) ||
                    listHoldsProfile(after, before.litem[i]));
  }
}

bool mergeable(const ProfileItem& row) {
  return (row.iLocation == kLocationDisk || row.iLocation == kLocationCard) &&
         bJudgement8point3Format(row.FileName) && row.iProfileClass >= 1 && row.iProfileClass <= 3;
}

// An earlier row of the same profile without an index took the slot, and the
// tidy step drops it together with this row's confirmation.
bool shadowedByIndexZero(int32_t slot) {
  for (int32_t earlier = 0; earlier < slot; ++earlier) {
    const ProfileItem& row = PlistForSpool.litem[earlier];
    if (row.iIndexOnDevice == 0 && mergeable(row) &&
        isSameProfile(row, PlistForSpool.litem[slot])) {
      return true;
    }
  }
  return false;
}

// Whether no list can have filled up during the merge, so that every row the
// walk delivered found a slot.
bool roomForEveryRow(const Lists& after) {
  const int32_t rows = usedSlots(PlistForSpool);
  int32_t candidates = 0;
  for (int32_t slot = 0; slot < rows; ++slot) candidates += mergeable(PlistForSpool.litem[slot]);
  return candidates + usedSlots(after.rgb) + usedSlots(after.sim) + 3 * 6 < kProfileSlots;
}

// Rows the merge must have added after a successful walk.
void checkSpoolRowsArrived(const Lists& after) {
  const int32_t rows = usedSlots(PlistForSpool);
  for (int32_t slot = 0; slot < rows; ++slot) {
    const ProfileItem& row = PlistForSpool.litem[slot];
    if (row.iIndexOnDevice == 0 || !mergeable(row)) continue;  // the tidy step drops index 0
    if (shadowedByIndexZero(slot)) continue;
    ZR_FUZZ_REQUIRE(row.iProfileClass == 3 || listHoldsProfile(after.rgb, row));
    ZR_FUZZ_REQUIRE(row.iProfileClass != 3 || listHoldsProfile(after.sim, row));
    ZR_FUZZ_REQUIRE(row.iProfileClass != 3 || listHoldsProfile(after.dst, row));
  }
}

// The merge, and the lists as the file's next read gives them back: a failed
// walk leaves dropped entries counted in iNum, which the read's
// normalisation takes out.
void merge(int32_t walkFlag, Lists* lists) {
  vMergeSpoolIntoLists(walkFlag, &lists->rgb, &lists->sim, &lists->dst);
  for (ProfileList* list : {&lists->rgb, &lists->sim, &lists->dst}) {
    VXPlistCheckWithInMenu_Dict(list);
  }
}

// One walked variable from the input: column, name shape, row, type, value.
size_t spoolOne(const uint8_t* data, size_t size) {
  if (size < kRecordHeader) return size;
  const uint8_t column = data[0];
  const uint8_t shape = data[1];
  const uint16_t row = static_cast<uint16_t>(data[2] << 8 | data[3]);
  const u_char type = kTypes[data[4] % std::size(kTypes)];
  const size_t valueLength = std::min<size_t>(data[5], size - kRecordHeader);
  const uint8_t* value = data + kRecordHeader;

  oid name[kMaxNameLength] = {};
  std::memcpy(name, kColumns[column % std::size(kColumns)], kColumnOidLength * sizeof(oid));
  if (column >= 0xF0) name[kColumnOidLength - 1] = column & 0x0F;  // column 6, 0 and beyond 7
  name[kColumnOidLength] = 1;
  name[kRowSubId] = row;
  size_t nameLength = kCellOidLength;
  switch (shape % 8) {
    case 0:
      nameLength = kCellOidLength - 1 - (shape >> 7);
      break;  // too short
    case 1:
      nameLength = kCellOidLength + 1 + (shape >> 6);
      break;  // longer than a cell
    case 2:
      name[kColumnOidLength - 3] ^= 1;
      break;  // outside the table
    case 3:
      name[kColumnOidLength] = shape;
      break;  // first index ignored
    default:
      break;
  }

  netsnmp_variable_list var;
  std::memset(&var, 0, sizeof(var));
  snmp_set_var_objid(&var, name, nameLength);
  bool set = false;
  if (type == ASN_INTEGER || type == ASN_COUNTER || type == ASN_GAUGE || type == ASN_TIMETICKS) {
    int32_t number = 0;
    std::memcpy(&number, value, std::min(valueLength, sizeof(number)));
    const long wide = number;
    set = snmp_set_var_typed_value(&var, type, &wide, sizeof(wide)) == 0;
  } else {
    set = snmp_set_var_typed_value(&var, type, value, valueLength) == 0;
  }
  if (set) vSpoolPlist(var.name, var.name_length, &var, 0);
  snmp_free_var_internals(&var);
  return kRecordHeader + valueLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool walkSucceeded = (data[0] & 1) == 0;
  const bool seeded = (data[0] & 2) == 0;
  const int32_t walkFlag = walkSucceeded ? kWalkSucceeded : kWalkFailed;

  const auto before = seeded ? seedLists() : zeroLists();
  vSpoolPlist(nullptr, 0, nullptr, 1);
  for (size_t at = 1; at < size;) at += spoolOne(data + at, size - at);
  ZR_FUZZ_REQUIRE(PlistForSpool.iNum >= 0);

  auto after = std::make_unique<Lists>(*before);
  merge(walkFlag, after.get());
  checkList(before->rgb, after->rgb, walkSucceeded);
  checkList(before->sim, after->sim, walkSucceeded);
  checkList(before->dst, after->dst, walkSucceeded);
  if (!walkSucceeded || !roomForEveryRow(*after)) return 0;
  checkSpoolRowsArrived(*after);

  // The same walk found once more: every state is where it was.
  auto again = std::make_unique<Lists>(*after);
  merge(walkFlag, again.get());
  ZR_FUZZ_REQUIRE(std::memcmp(again.get(), after.get(), sizeof(Lists)) == 0);
  return 0;
}
