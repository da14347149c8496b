// Arbitrary bytes as the profile list file: whatever the reader accepts, the
// writer must store so that a second read gives the same three lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/os/files.h"
#include "profile_store/file_failure.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"

namespace {

using namespace ZR_NS;

struct ThreeLists {
  ProfileList rgb;
  ProfileList sim;
  ProfileList dst;
};

bool sameLists(const ThreeLists& a, const ThreeLists& b) {
  return std::memcmp(&a, &b, sizeof(ThreeLists)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::useFuzzHome();
  ZR_FUZZ_REQUIRE(platform::ensurePreferencesDirectory());
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ZR_FUZZ_REQUIRE(platform::replaceFileContents(profileListPath(), bytes));

  // Readers fill only what the file holds, so every list starts zero-filled.
  auto first = std::make_unique<ThreeLists>();
  std::memset(first.get(), 0, sizeof(ThreeLists));
  if (VXPListReadProfile_All(&first->rgb, &first->sim, &first->dst) != 0) {
    // A refused file leaves the lists as they were.
    const auto untouched = std::make_unique<ThreeLists>();
    std::memset(untouched.get(), 0, sizeof(ThreeLists));
    ZR_FUZZ_REQUIRE(sameLists(*first, *untouched));
    return 0;
  }

  ZR_FUZZ_REQUIRE(VXPListWriteProfile_All(&first->rgb, &first->sim, &first->dst) == 0);
  // A file the reader takes only in part is moved aside by the write; the
  // runs would fill the folder with them.
  if (const std::string aside = profileFileSetAside(); !aside.empty()) {
    platform::removeFile(aside);
    noteProfileFileSetAside("");
  }
  auto second = std::make_unique<ThreeLists>();
  std::memset(second.get(), 0, sizeof(ThreeLists));
  ZR_FUZZ_REQUIRE(VXPListReadProfile_All(&second->rgb, &second->sim, &second->dst) == 0);
  ZR_FUZZ_REQUIRE(sameLists(*first, *second));
  return 0;
}
