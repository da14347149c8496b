// The profile list file read once for a host call that asks for its lists
// several times (restore looks up each stored profile choice, the profile
// window reads all three lists), instead of once per question.
#pragma once

#include <cstdint>
#include <memory>

#include "profile_store/profile_list.h"

namespace ZR_NS {

class ProfileFileSnapshot {
 public:
  // Reads nothing until a list is asked for; what it reads then stays as
  // read for the object's life (a write meanwhile is not seen).
  ProfileFileSnapshot();
  ~ProfileFileSnapshot();
  ProfileFileSnapshot(const ProfileFileSnapshot&) = delete;
  ProfileFileSnapshot& operator=(const ProfileFileSnapshot&) = delete;

  // As VXPListReadProfile_Dict into a zero-filled list: 0 with the class's
  // list in *list, or -1 with *list unchanged.
  int32_t readClass(int32_t classIndex, ProfileList* list);
  // As VXPListReadProfile_Dict_Pap into a zero-filled list (the reading for
  // printers connected directly: walk-only entries left out, entries found
  // on the printer shown as unconfirmed).
  int32_t readClassForDirectConnection(int32_t classIndex, ProfileList* list);

 private:
  // The class's list as read, or null when the file holds none.
  const ProfileList* plainList(int32_t classIndex);

  static constexpr int32_t kNotRead = 1;
  bool readAll_ = false;
  int32_t status_[3] = {kNotRead, kNotRead, kNotRead};
  std::unique_ptr<ProfileList[]> lists_;
};

}  // namespace ZR_NS
