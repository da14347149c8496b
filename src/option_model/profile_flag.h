// The profile pop-ups' flag and the one place where it meets the class index
// of the profile lists: the two numberings name the same three classes in a
// different order, so neither converts to the other but through these.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/names.h"
#include "profile_store/profile_list.h"

namespace ZR_NS {

// A control record's flag: which profile list a profile pop-up offers.
enum class ProfileFlag : int16_t {
  kFlagNone = 0,
  kFlagRGBSource = 1,
  kFlagDestination = 2,
  kFlagSimulation = 3,
};
using enum ProfileFlag;

struct FlagClass {
  ProfileFlag flag;
  ListClass listClass;
};
inline constexpr FlagClass kFlagClasses[] = {
    {kFlagRGBSource, kClassRGB},
    {kFlagDestination, kClassDST},
    {kFlagSimulation, kClassSIM},
};

// The list a profile pop-up of this flag offers; none for kFlagNone and
// numbers that name no pop-up.
constexpr std::optional<ListClass> listClassOfFlag(ProfileFlag flag) {
  for (const FlagClass& entry : kFlagClasses) {
    if (entry.flag == flag) return entry.listClass;
  }
  return std::nullopt;
}

// The flag of the pop-ups that offer this list; kFlagNone for a number that
// names no list.
constexpr ProfileFlag flagOfListClass(ListClass listClass) {
  for (const FlagClass& entry : kFlagClasses) {
    if (entry.listClass == listClass) return entry.flag;
  }
  return kFlagNone;
}

static_assert(listClassOfFlag(kFlagRGBSource) == kClassRGB &&
              listClassOfFlag(kFlagDestination) == kClassDST &&
              listClassOfFlag(kFlagSimulation) == kClassSIM && !listClassOfFlag(kFlagNone));
static_assert(flagOfListClass(kClassRGB) == kFlagRGBSource &&
              flagOfListClass(kClassSIM) == kFlagSimulation &&
              flagOfListClass(kClassDST) == kFlagDestination);

}  // namespace ZR_NS
