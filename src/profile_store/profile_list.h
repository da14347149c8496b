// The fixed-size profile record and list, and the profile list file with its
// backup twin.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/names.h"

namespace ZR_NS {

inline constexpr int kProfileSlots = 500;
inline constexpr int kProfileNameBytes = 32;

// iInMenu state codes. The file holds them as these numbers; a file may
// hold any other number, which is kept as it is.
enum class ProfileState : int32_t {
  kStateEmpty = 0,
  kStateEarlierHidden = 1,
  kStateFoundHidden = 2,
  kStateEarlierShown = 3,
  kStateFoundShown = 4,
  kStateUnconfirmedHidden = 5,
  kStateUnconfirmedShown = 6,
};
using enum ProfileState;

// The state's number as the file holds it, and the state a number names.
constexpr int32_t profileStateNumber(ProfileState state) {
  return static_cast<int32_t>(state);
}
constexpr ProfileState profileStateOfNumber(int32_t number) {
  return static_cast<ProfileState>(number);
}

// Class index of a list: its position among the three lists, in the file's
// order. Not the profile pop-ups' flag (option_model/profile_flag.h), whose
// numbers differ.
enum class ListClass : int32_t { kClassRGB = 0, kClassSIM = 1, kClassDST = 2 };
using enum ListClass;
inline constexpr ListClass kListClasses[] = {kClassRGB, kClassSIM, kClassDST};

// The class's number, also its position in an array of the three lists.
constexpr int32_t listClassNumber(ListClass listClass) {
  return static_cast<int32_t>(listClass);
}
// True for the three classes; a number cast from elsewhere may name none.
constexpr bool isListClass(ListClass listClass) {
  return listClassNumber(listClass) >= 0 && listClassNumber(listClass) <= 2;
}

// iLocation codes; the file holds them as these numbers, and a walk or a
// file may bring any other number, which has no location name.
enum class Location : int32_t { kLocationDisk = 4, kLocationCard = 5 };
using enum Location;

// The location's number as the file and the printer's table hold it, and
// the location a number names.
constexpr int32_t locationNumber(Location location) {
  return static_cast<int32_t>(location);
}
constexpr Location locationOfNumber(int32_t number) {
  return static_cast<Location>(number);
}

struct ProfileItem {
  int32_t iIndexOnDevice;
  ProfileState iInMenu;
  int32_t iProfileClass;
  char FileName[kProfileNameBytes];
  char ProfileName[kProfileNameBytes];
  Location iLocation;
  int32_t iDriver;
};

struct ProfileList {
  ProfileItem litem[kProfileSlots];
  int32_t iNum;
};

// The codes keep the fixed records as they were with 32-bit integers.
static_assert(sizeof(ProfileState) == sizeof(int32_t) && sizeof(Location) == sizeof(int32_t));
static_assert(sizeof(ProfileItem) == 5 * sizeof(int32_t) + 2 * kProfileNameBytes);
static_assert(offsetof(ProfileItem, iInMenu) == 4 && offsetof(ProfileItem, iLocation) == 76);
static_assert(sizeof(ProfileList) == kProfileSlots * sizeof(ProfileItem) + sizeof(int32_t));

// Key names, fixed 32-byte zero-padded arrays.
extern const char cIndexOnDeviceKey[32];
extern const char cInMenuKey[32];
extern const char cProfileClassKey[32];
extern const char cFileNameKey[32];
extern const char cProfileNameKey[32];
extern const char cLocationKey[32];
extern const char cPlistVersionKey[32];

// Reading and writing the profile list file (0 success, -1 failure).
int32_t VXPListReadProfile_All(ProfileList* rgb, ProfileList* sim, ProfileList* dst);
int32_t VXPListReadProfile_Dict(ProfileList* list, ListClass classIndex);
int32_t VXPListReadProfile_Dict_Pap(ProfileList* list, ListClass classIndex);
int32_t VXPListWriteProfile_All(const ProfileList* rgb, const ProfileList* sim,
                                const ProfileList* dst);
int32_t VXPListWriteProfile_Dict(const ProfileList* list, ListClass classIndex, ProfileList* rgbOut,
                                 ProfileList* simOut, ProfileList* dstOut);
int32_t VXPListIsAdminProfile();
void VXPlistCheckWithInMenu_Dict(ProfileList* list);

// List operations.
void VXPListCleanProfile_Dict(ProfileList* list);
void VXPListPaddingProfile_Dict(ProfileList* list);
void VXPListSalvage_Dict(ProfileList* list);
int32_t VXPListWriteProfile_All_Pap(const ProfileList* rgb, const ProfileList* sim,
                                    const ProfileList* dst, const ProfileList* rgbDeleted,
                                    const ProfileList* simDeleted, const ProfileList* dstDeleted);
void VXPListMapping_Pap(const ProfileList* callers, const ProfileList* files, ProfileList* out,
                        const ProfileList* deleted);
int32_t VXPListMappingProfile_All_Pap(const ProfileList* rgb, const ProfileList* sim,
                                      const ProfileList* dst, ProfileList* rgbOut,
                                      ProfileList* simOut, ProfileList* dstOut,
                                      const ProfileList* rgbDeleted, const ProfileList* simDeleted,
                                      const ProfileList* dstDeleted);
// The modes and files are named in backup_twin.h.
enum class SwapMode : int32_t;
enum class RemovedFile : int32_t;
void VXPListSwapProfile(SwapMode mode);    // 0 restore, 1 drop, 2 back up
int32_t VXPListRemove(RemovedFile which);  // 2 the twin, 3 the file
int32_t VXPListExistProfile();

}  // namespace ZR_NS
