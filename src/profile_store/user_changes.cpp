/*
 * Replays the adds, edits, deletes and toggles made on a working copy onto a list that may have
 * changed since the copy was read. applyUserChanges matches the slots of the read list to slots of
 * the current one, edits entries through those slot numbers, removes the deleted ones and appends
 * the new ones last. The order is binding: removal moves entries up, which ends the use of the
 * matched slots and frees room for additions. RowOrigins ties the working rows to the read slots
 * throughout.
 */
#include "profile_store/user_changes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "profile_store/list_ops.h"

namespace ZR_NS {

namespace {

constexpr int32_t kNoSlot = -1;

// The slot of the k-th entry (from 0) of list that is the same profile as
// item, or kNoSlot.
int32_t nthSameProfile(const ProfileList& list, const ProfileItem& item, int32_t k) {
  for (int32_t i = 0; i < usedSlots(list); ++i) {
    // k drops only on a match, since && skips k-- otherwise. With k = 1 the first match lowers it
    // to 0 and the second is returned.
    if (isSameProfile(list.litem[i], item) && k-- == 0) return i;
  }
  return kNoSlot;
}

// The slot in now of each used slot of read.
void matchSlots(const ProfileList& read, const ProfileList& now, int32_t (&target)[kProfileSlots]) {
  std::fill(std::begin(target), std::end(target), kNoSlot);
  for (int32_t b = 0; b < usedSlots(read); ++b) {
    int32_t earlier = 0;
    for (int32_t e = 0; e < b; ++e) {
      // Equal entries pair up by rank: duplicates in slots 0 and 2 of read get ranks 0 and 1, so
      // they never share a target slot.
      if (isSameProfile(read.litem[e], read.litem[b])) ++earlier;
    }
    target[b] = nthSameProfile(now, read.litem[b], earlier);
  }
}

bool holdsOtherThan(const ProfileList& list, const ProfileItem& probe, int32_t slot) {
  for (int32_t i = 0; i < usedSlots(list); ++i) {
    if (i != slot && isSameProfile(list.litem[i], probe)) return true;
  }
  return false;
}

// States 1 to 4: the printer holds the entry's file under its name.
bool printerHolds(ProfileState state) {
  return state >= kStateEarlierHidden && state <= kStateFoundShown;
}

void applyEdit(const ProfileItem& before, const ProfileItem& after, int32_t slot, ProfileList* now,
               std::vector<std::string>* keptFileNames) {
  ProfileItem& entry = now->litem[slot];
  const bool renamed = !isSameProfile(before, after);
  if (renamed && printerHolds(entry.iInMenu)) {
    // A walk confirmed the entry since the window read it: its file name and
    // location are the printer's now; only the profile name is carried.
    if (keptFileNames) {
      // The length is bounded because a name that fills the field has no terminator.
      keptFileNames->emplace_back(entry.FileName, strnlen(entry.FileName, sizeof entry.FileName));
    }
  } else if (renamed && !holdsOtherThan(*now, after, slot)) {
    std::memcpy(entry.FileName, after.FileName, sizeof entry.FileName);
    entry.iLocation = after.iLocation;
  }
  if (std::memcmp(before.ProfileName, after.ProfileName, sizeof before.ProfileName) != 0) {
    std::memcpy(entry.ProfileName, after.ProfileName, sizeof entry.ProfileName);
  }
  // Both tests are needed: if another dialog already hid the entry the user hid, toggling again
  // would show it.
  if (before.iInMenu != after.iInMenu &&
      isShownInMenus(entry.iInMenu) != isShownInMenus(after.iInMenu)) {
    entry.iInMenu = inMenuToggled(entry.iInMenu);
  }
}

// Removes the marked slots, keeping the order of the rest (and of their
// origins).
void removeMarked(ProfileList* now, const bool (&remove)[kProfileSlots], RowOrigins* from) {
  const int32_t used = usedSlots(*now);
  int32_t kept = 0;
  for (int32_t i = 0; i < used; ++i) {
    if (remove[i]) continue;
    if (kept != i) {
      // kept never exceeds i, so no unread entry is overwritten. With 4 used and slot 1 removed, 2
      // moves to 1, 3 to 2, and slot 3 is cleared below.
      now->litem[kept] = now->litem[i];
      from->slot[kept] = from->slot[i];
    }
    ++kept;
  }
  for (int32_t i = kept; i < used; ++i) now->litem[i] = ProfileItem{};
  now->iNum = kept;
}

void addEntry(const ProfileItem& item, ProfileList* now, RowOrigins* from) {
  if (listHoldsProfile(*now, item)) return;
  for (int32_t slot = 0; slot < kProfileSlots; ++slot) {
    if (now->litem[slot].iInMenu != kStateEmpty) continue;
    now->litem[slot] = item;
    // The index follows the new slot, not the one in the window: slot 3 gives 503.
    now->litem[slot].iIndexOnDevice = slot + kAddedIndexBase;
    from->slot[slot] = kAddedRow;
    ++now->iNum;
    return;
  }
}

}  // namespace

void resetRowOrigins(RowOrigins* origins) {
  if (!origins) return;
  for (int16_t i = 0; i < kProfileSlots; ++i) origins->slot[i] = i;
}

void noteRowAdded(RowOrigins* origins, int32_t slot) {
  if (origins && slot >= 0 && slot < kProfileSlots) origins->slot[slot] = kAddedRow;
}

void noteRowDeleted(RowOrigins* origins, int32_t row, int32_t used) {
  if (!origins || row < 0 || row >= used || used > kProfileSlots) return;
  // used is the count before the deletion. Deleting row 1 of 4 copies origins 2 and 3 down one
  // place and resets the last.
  std::copy(&origins->slot[row + 1], &origins->slot[used], &origins->slot[row]);
  origins->slot[used - 1] = kAddedRow;
}

void applyUserChanges(const ProfileList& read, const ProfileList& edited, const RowOrigins& origins,
                      ProfileList* now, RowOrigins* nowOrigins,
                      std::vector<std::string>* keptFileNames) {
  if (!now) return;
  RowOrigins from;
  resetRowOrigins(&from);
  const int32_t readUsed = usedSlots(read);
  int32_t target[kProfileSlots];
  matchSlots(read, *now, target);

  bool kept[kProfileSlots] = {};
  for (int32_t r = 0; r < usedSlots(edited); ++r) {
    const int16_t origin = origins.slot[r];
    if (origin < 0 || origin >= readUsed) continue;
    // Marked even when the entry has no target, so kept means the user left the row in place.
    kept[origin] = true;
    if (target[origin] != kNoSlot)
      applyEdit(read.litem[origin], edited.litem[r], target[origin], now, keptFileNames);
  }

  bool remove[kProfileSlots] = {};
  for (int32_t b = 0; b < readUsed; ++b) {
    if (!kept[b] && target[b] != kNoSlot) remove[target[b]] = true;
  }
  removeMarked(now, remove, &from);

  for (int32_t r = 0; r < usedSlots(edited); ++r) {
    const int16_t origin = origins.slot[r];
    if (origin < 0 || origin >= readUsed) addEntry(edited.litem[r], now, &from);
  }
  // Written last, after the final read of origins, so both may be the same object.
  if (nowOrigins) *nowOrigins = from;
}

}  // namespace ZR_NS
