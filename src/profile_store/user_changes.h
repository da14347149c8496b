// The changes a user makes to a profile list in the profile window (adds,
// edits, deletes, in-menu toggles), carried onto the file's list as it is
// when the window is confirmed, so that what another dialog stored while
// the window was open (its own window's changes, a merge of walked
// profiles) stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile_store/profile_list.h"

namespace ZR_NS {

// An entry added in the window gets this plus its slot as its index.
inline constexpr int32_t kAddedIndexBase = 500;

// Where each row of the window's working list came from: its slot in the
// list as the window read it, or kAddedRow for an entry added since.
inline constexpr int16_t kAddedRow = -1;
struct RowOrigins {
  int16_t slot[kProfileSlots];
};

// Origins of a list as just read: every row its own slot.
void resetRowOrigins(RowOrigins* origins);
// Keep the origins in step with the working list: an entry added at slot,
// and row deleted from a list of `used` rows (the rows behind it move up).
void noteRowAdded(RowOrigins* origins, int32_t slot);
void noteRowDeleted(RowOrigins* origins, int32_t row, int32_t used);

// Applies to *now what turned `read` (the list as the window read it) into
// `edited` (the working list, with `origins`):
// - a read entry without a working row is deleted from *now;
// - a changed file name, location or profile name is set on its entry in
//   *now (a new file name and location that *now holds already elsewhere
//   is not);
// - an in-menu toggle leaves its entry in *now shown or hidden as the user
//   left it;
// - an added entry joins the first free slot of *now, with its index
//   renewed, unless *now holds that profile already or is full.
// An entry of `read` is found in *now by file name and location (the k-th
// of equal entries as the k-th); a change to an entry *now no longer holds
// is dropped. *now stays compact. When nowOrigins is given, it receives
// where each row of the result came from in *now as it was given (or
// kAddedRow), so that the result can serve as a working list over that
// reading. An entry that *now holds in states 1 to 4 (the printer holds it:
// a walk confirmed it meanwhile) keeps its file name and location, and
// takes only the profile name; its file name is added to keptFileNames
// when that is given.
void applyUserChanges(const ProfileList& read, const ProfileList& edited, const RowOrigins& origins,
                      ProfileList* now, RowOrigins* nowOrigins = nullptr,
                      std::vector<std::string>* keptFileNames = nullptr);

}  // namespace ZR_NS
