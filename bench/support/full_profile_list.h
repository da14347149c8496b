// A profile list with all 500 slots used, every entry shown in the menus,
// on the disk and the card in turn: the file at its full size.
#pragma once

#include <cstdio>
#include <memory>

#include "profile_store/profile_list.h"

namespace bench {

inline std::unique_ptr<ZR_NS::ProfileList> fullProfileList() {
  auto list = std::make_unique<ZR_NS::ProfileList>();
  for (int i = 0; i < ZR_NS::kProfileSlots; ++i) {
    ZR_NS::ProfileItem& item = list->litem[i];
    item.iIndexOnDevice = i + 1;
    item.iInMenu = ZR_NS::kStateFoundShown;
    item.iProfileClass = 3;
    item.iLocation = i % 2 ? ZR_NS::kLocationCard : ZR_NS::kLocationDisk;
    std::snprintf(item.FileName, sizeof item.FileName, "PROF%04d.ICC", i + 1);
    std::snprintf(item.ProfileName, sizeof item.ProfileName, "Profile %d", i + 1);
  }
  list->iNum = ZR_NS::kProfileSlots;
  return list;
}

}  // namespace bench
