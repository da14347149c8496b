#include "profile_store/list_ops.h"

#include <cstring>

#include "platform/os/files.h"
#include "profile_store/file_failure.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_file_lock.h"

namespace ZR_NS {

namespace {

// Index given to a menu entry that has a file name but no index of its own.
constexpr int32_t kIndexWithoutDevice = 501;
constexpr ProfileState kStatesShown[] = {kStateEarlierShown, kStateFoundShown,
                                         kStateUnconfirmedShown};
// Only these states carry over from the file in a merge, hidden or shown; file entries in other
// states are dropped unless the caller lists them.
constexpr ProfileState kStatesKeptFromFile[] = {kStateFoundHidden, kStateFoundShown};

// Each hidden state with its shown partner.
struct InMenuPair {
  ProfileState hidden;
  ProfileState shown;
};
constexpr InMenuPair kInMenuPairs[] = {
    {kStateEarlierHidden, kStateEarlierShown},
    {kStateFoundHidden, kStateFoundShown},
    {kStateUnconfirmedHidden, kStateUnconfirmedShown},
};

bool hasFileName(const ProfileItem& item) {
  return item.FileName[0] != '\0';
}

template <size_t N>
bool isOneOf(ProfileState state, const ProfileState (&states)[N]) {
  for (ProfileState s : states) {
    if (s == state) return true;
  }
  return false;
}

}  // namespace

bool isSameProfile(const ProfileItem& a, const ProfileItem& b) {
  // The bounded compare also copes with a name that fills the field without a terminator. The same
  // name in two locations counts as two profiles.
  return a.iLocation == b.iLocation && std::strncmp(a.FileName, b.FileName, kProfileNameBytes) == 0;
}

bool isShownInMenus(ProfileState state) {
  return isOneOf(state, kStatesShown);
}

// Toggling twice gives back the first state; a state in none of the pairs is returned unchanged.
ProfileState inMenuToggled(ProfileState state) {
  for (const InMenuPair& pair : kInMenuPairs) {
    if (state == pair.hidden) return pair.shown;
    if (state == pair.shown) return pair.hidden;
  }
  return state;
}

// Clamps iNum to 0..kProfileSlots, so that a count below zero or too large cannot take a loop
// outside litem.
int32_t usedSlots(const ProfileList& list) {
  if (list.iNum < 0) return 0;
  return list.iNum > kProfileSlots ? kProfileSlots : list.iNum;
}

bool listHoldsProfile(const ProfileList& list, const ProfileItem& item) {
  for (int32_t i = 0; i < usedSlots(list); ++i) {
    if (isSameProfile(list.litem[i], item)) return true;
  }
  return false;
}

void VXPListCleanProfile_Dict(ProfileList* list) {
  if (!list) return;
  for (ProfileItem& item : list->litem) {
    // Only entries with a name but index 0 are handled. Both outcomes end that condition, by a new
    // index or by clearing the slot, so a second run does not lower iNum again.
    if (item.iIndexOnDevice != 0 || !hasFileName(item)) continue;
    if (item.iInMenu == kStateEarlierShown || item.iInMenu == kStateFoundShown) {
      item.iIndexOnDevice = kIndexWithoutDevice;
      item.iInMenu = kStateEarlierShown;
    } else {
      // Clearing leaves a gap in the array while iNum drops, so used entries may now lie beyond
      // iNum until VXPListPaddingProfile_Dict closes the gaps.
      item = ProfileItem{};
      --list->iNum;
    }
  }
}

// Each used slot moves to the first empty one before it and leaves a zero
// slot behind; empty slots that nothing moves into or out of keep their
// content. One pass, where moving each slot separately cost a scan of the
// rest of the list per empty slot.
void VXPListPaddingProfile_Dict(ProfileList* list) {
  if (!list) return;
  int to = 0;
  for (int from = 0; from < kProfileSlots; ++from) {
    if (list->litem[from].iInMenu == kStateEmpty) continue;
    // A slot already in place must be skipped, or it would be copied onto itself and then cleared.
    // With slots 0, 2 and 3 used, 0 stays, 2 moves to 1 and 3 moves to 2. iNum is not touched.
    if (from != to) {
      list->litem[to] = list->litem[from];
      list->litem[from] = ProfileItem{};
    }
    ++to;
  }
}

void VXPListSalvage_Dict(ProfileList* list) {
  if (!list) return;
  for (ProfileItem& item : list->litem) {
    // An entry that VXPListCleanProfile_Dict gave the substitute index also qualifies if this runs
    // after it.
    if (item.iIndexOnDevice != 0 && hasFileName(item) && item.iInMenu == kStateEarlierShown) {
      item.iInMenu = kStateUnconfirmedShown;
    }
  }
}

void VXPListMapping_Pap(const ProfileList* callers, const ProfileList* files, ProfileList* out,
                        const ProfileList* deleted) {
  if (!callers || !files || !out) return;
  // Built aside, so that out may be one of the inputs.
  ProfileList result = *out;
  // Counts the slots filled by both loops. The file's entries go first, then the caller's follow
  // unfiltered; whatever would pass kProfileSlots is left out, which can only shorten the caller's
  // part if the file's part took slots. Slots from count on keep what out held before.
  int32_t count = 0;
  for (int32_t i = 0; i < usedSlots(*files) && count < kProfileSlots; ++i) {
    const ProfileItem& item = files->litem[i];
    if (!isOneOf(item.iInMenu, kStatesKeptFromFile)) continue;
    if (listHoldsProfile(*callers, item)) continue;
    if (deleted && listHoldsProfile(*deleted, item)) continue;
    result.litem[count++] = item;
  }
  for (int32_t i = 0; i < usedSlots(*callers) && count < kProfileSlots; ++i) {
    result.litem[count++] = callers->litem[i];
  }
  result.iNum = count;
  *out = result;
}

int32_t VXPListMappingProfile_All_Pap(const ProfileList* rgb, const ProfileList* sim,
                                      const ProfileList* dst, ProfileList* rgbOut,
                                      ProfileList* simOut, ProfileList* dstOut,
                                      const ProfileList* rgbDeleted, const ProfileList* simDeleted,
                                      const ProfileList* dstDeleted) {
  const ProfileList* callers[kClassCount] = {rgb, sim, dst};
  ProfileList* outs[kClassCount] = {rgbOut, simOut, dstOut};
  const ProfileList* deleted[kClassCount] = {rgbDeleted, simDeleted, dstDeleted};
  for (int c = 0; c < kClassCount; ++c) {
    if (!callers[c] || !outs[c]) {
      noteProfileFileFailure("no list to merge");
      return -1;
    }
  }
  ProfileList files[kClassCount] = {};
  // A file that is there but cannot be read is no empty list: the mapping
  // fails, and the writer writes nothing.
  if (readProfileFileForChange(&files[0], &files[1], &files[2]) == FileForChange::Unreadable) {
    return -1;
  }
  for (int c = 0; c < kClassCount; ++c) {
    VXPListMapping_Pap(callers[c], &files[c], outs[c], deleted[c]);
  }
  return 0;
}

int32_t VXPListWriteProfile_All_Pap(const ProfileList* rgb, const ProfileList* sim,
                                    const ProfileList* dst, const ProfileList* rgbDeleted,
                                    const ProfileList* simDeleted, const ProfileList* dstDeleted) {
  if (!rgb || !sim || !dst) {
    noteProfileFileFailure("no list to write");
    return -1;
  }
  // The file's walk results are read and written back under the lock.
  const ProfileFileLock lock;
  if (!lock.acquired()) {
    noteProfileFileFailure(profileLockBusyText());
    return -1;
  }
  std::string reason;
  if (!platform::ensurePreferencesDirectory(&reason)) {
    noteProfileFileFailure(reason);
    return -1;
  }
  if (VXPListIsAdminProfile() == 0) return -1;
  ProfileList merged[kClassCount] = {};
  if (VXPListMappingProfile_All_Pap(rgb, sim, dst, &merged[0], &merged[1], &merged[2], rgbDeleted,
                                    simDeleted, dstDeleted) != 0) {
    return -1;
  }
  return writeProfileFile(&merged[0], &merged[1], &merged[2]);
}

}  // namespace ZR_NS
