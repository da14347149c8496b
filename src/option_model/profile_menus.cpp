// Profile menus: the stored profiles appended to the profile pop-ups after
// the PPD's choices, and the selected profile recorded in a printer
// dictionary by its device path and found again by its position.
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "option_model/digit_pair.h"
#include "option_model/option_keys.h"
#include "option_model/pde_common.h"
#include "option_model/profile_flag.h"
#include "option_model/record_controls.h"
#include "platform/pde_host.h"
#include "platform/ui/bundle.h"
#include "profile_store/list_ops.h"
#include "profile_store/profile_file_snapshot.h"
#include "profile_store/profile_list.h"
#include "profile_store/utf8_text.h"

namespace ZR_NS {

namespace {

using platform::Value;
using platform::ValueRef;

// Print-settings keys formed from a record's ppdKey, as the host reads them.
using platform::kCustomFilenameSuffix;
using platform::kCustomSuffix;
// A recorded path longer than this is not looked for.
constexpr size_t kMaxEncodedPathLength = 1023;

// Where a profile of a location lies on the printer, and the key of the
// location's name in the strings table.
struct LocationInfo {
  Location location;
  const char* folder;
  const char* nameKey;
};
constexpr LocationInfo kLocations[] = {
    {kLocationDisk, "/ata1a/data/USfiles/Profiles/", "Disk"},
    {kLocationCard, "/ataCf1a/data/USfiles/Profiles/", "Card"},
};

// The list a profile pop-up offers; none for another record.
std::optional<ListClass> classOfRecord(const PDEControlItem* record) {
  if (!record) return std::nullopt;
  return listClassOfFlag(record->flag);
}

const LocationInfo* locationInfo(Location location) {
  for (const LocationInfo& info : kLocations) {
    if (info.location == location) return &info;
  }
  return nullptr;
}

// A 32-byte name field as text, terminated or not.
std::string_view fieldText(const char (&field)[kProfileNameBytes]) {
  return std::string_view(field, strnlen(field, kProfileNameBytes));
}

// Folder of the location followed by the file name; the bare file name for
// a location without a folder.
std::string devicePath(const ProfileItem& item) {
  const LocationInfo* info = locationInfo(item.iLocation);
  std::string path = info ? info->folder : "";
  path += fieldText(item.FileName);
  return path;
}

// Calls visit(position, item) for each listed profile, positions from 1,
// until visit answers true; answers the position it stopped at, or 0.
template <class Visit>
int32_t findListed(const ProfileList& list, Visit visit) {
  int32_t position = 0;
  for (int32_t i = 0; i < usedSlots(list); ++i) {
    const ProfileItem& item = list.litem[i];
    if (!isShownInMenus(item.iInMenu)) continue;
    ++position;
    if (visit(position, item)) return position;
  }
  return 0;
}

// The settings key of the record's option with the suffix; none for a record
// bound to no option (a bare "Custom" key would belong to nobody).
bool keyFor(const PDEControlItem* record, const char* suffix, std::string* key) {
  if (!hasPPDKey(*record)) return false;
  *key = std::string(record->ppdKey) + suffix;
  return true;
}

bool isASCII(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

int32_t PDECommon::commonAddMenuFromProfilePlist(PDEControlItem* table) {
  if (!table) return kStatusParamErr;
  ProfileList lists[3] = {};
  const int32_t read =
      readProfileLists(&lists[listClassNumber(kClassRGB)], &lists[listClassNumber(kClassSIM)],
                       &lists[listClassNumber(kClassDST)]);
  if (read != 0) return read;

  // The location names, looked up once for all the items.
  const platform::Bundle* bundle = platform::Bundle::bundleForClass();
  std::string locationNames[std::size(kLocations)];
  if (bundle) {
    for (size_t i = 0; i < std::size(kLocations); ++i) {
      locationNames[i] = bundle->localizedStringForKey(kLocations[i].nameKey, "", nullptr);
    }
  }

  int32_t status = kStatusOK;
  std::vector<std::string> titles;
  for (PDEControlItem* record = table; record->control && record->kind != kKindEnd; ++record) {
    const std::optional<ListClass> classIndex = classOfRecord(record);
    platform::PopUpButton* popUp = popUpOf(record);
    if (!classIndex || !popUp) {
      status = kStatusParamErr;
      continue;
    }
    titles.clear();
    findListed(lists[listClassNumber(*classIndex)], [&](int32_t, const ProfileItem& item) {
      const LocationInfo* info = locationInfo(item.iLocation);
      if (info && !bundle) {
        status = kStatusParamErr;
        return false;
      }
      // "%s(%s)%s": file name, profile name in parentheses, location name.
      std::string title(fieldText(item.FileName));
      title += "(";
      title += fieldText(item.ProfileName);
      title += ")";
      if (info) title += locationNames[info - kLocations];
      titles.push_back(std::move(title));
      return false;
    });
    // One change of the pop-up for all its items.
    popUp->addItemsWithTitles(titles);
  }
  return status;
}

int32_t PDECommon::commonSetTicketAddedProfileFlag(const PDEControlItem* record,
                                                   const ValueRef& dict,
                                                   const std::string& marker) {
  std::string key;
  if (!classOfRecord(record) || !dict || !dict->isDictionary() ||
      !keyFor(record, kCustomSuffix, &key)) {
    return kStatusOK;
  }
  dict->set(key, Value::string(marker));
  return kStatusOK;
}

ValueRef PDECommon::commonGetTicketAddedProfileFlag(const PDEControlItem* record,
                                                    const ValueRef& dict) {
  std::string key;
  if (!classOfRecord(record) || !dict || !keyFor(record, kCustomSuffix, &key)) return nullptr;
  return dict->get(key);
}

int32_t PDECommon::commonSetTicketAddedProfile(const PDEControlItem* record, const ValueRef& dict,
                                               int16_t select) {
  const std::optional<ListClass> classIndex = classOfRecord(record);
  if (!dict || !dict->isDictionary() || !classIndex) return -1;
  ProfileList list = {};
  readProfileClass(&list, *classIndex);

  std::string path;
  findListed(list, [&](int32_t position, const ProfileItem& item) {
    if (position != select) return false;
    path = devicePath(item);
    return true;
  });
  std::string key;
  if (!isValidUtf8(path) || !keyFor(record, kCustomFilenameSuffix, &key)) return kStatusOK;

  // While a profile is shown, the option itself holds its first choice.
  if (record->choices && !record->choices->empty()) {
    const ChoiceEntry& first = record->choices->front();
    dict->set(first[kChoiceOption], Value::string(first[kChoiceKeyword]));
  }
  dict->set(key, Value::string(encodeDigitPairs(path)));
  commonSetTicketAddedProfileFlag(record, dict, kCustomMarkerTrue);
  return kStatusOK;
}

int32_t PDECommon::commonGetTicketAddedProfile(const PDEControlItem* record, const ValueRef& dict) {
  const std::optional<ListClass> classIndex = classOfRecord(record);
  if (!dict || !classIndex) return -1;
  ProfileList list = {};
  readProfileClass(&list, *classIndex);

  std::string key;
  if (!keyFor(record, kCustomFilenameSuffix, &key)) return 0;
  const ValueRef stored = dict->get(key);
  if (!stored || !stored->isString()) return 0;
  const std::string& encoded = stored->stringValue();
  if (encoded.size() > kMaxEncodedPathLength || !isASCII(encoded)) return 0;
  std::string path = decodeDigitPairs(encoded);
  // Read as zero-terminated text, as the path was written.
  path.resize(strnlen(path.c_str(), path.size()));
  if (!isValidUtf8(path)) return 0;

  return findListed(list, [&](int32_t, const ProfileItem& item) {
    return locationInfo(item.iLocation) && devicePath(item) == path;
  });
}

}  // namespace ZR_NS
