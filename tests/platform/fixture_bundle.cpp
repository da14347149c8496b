/*
 * Builds a small plug-in bundle on disk for the tests to open: the folders first, then an
 * Info.plist naming the executable and the principal class, then a copy of the layout fixtures as
 * resources.
 */
#include "fixture_bundle.h"

#include <filesystem>

#include "platform/os/property_list.h"
#include "support/test_env.h"

namespace ZR_NS::test {

std::string makeFixtureBundle() {
  namespace fs = std::filesystem;
  const fs::path bundle = fs::path(makeTempDir("bundle")) / "Fixture.plugin";
  // Also makes Fixture.plugin and Contents, which must exist before Info.plist is written.
  fs::create_directories(bundle / "Contents" / "Resources");
  fs::create_directories(bundle / "Contents" / "Linux");
  auto info = platform::Value::dictionary();
  info->set("CFBundleExecutable", platform::Value::string(kFixtureExecutable));
  info->set("NSPrincipalClass", platform::Value::string("PDEPlugIn"));
  platform::writePropertyListFile((bundle / "Contents" / "Info.plist").string(), info);
  // The translations come along in their <language>.lproj folders.
  fs::copy(sourcePath("tests/fixtures/layouts"), bundle / "Contents" / "Resources",
           fs::copy_options::recursive);
  return bundle.string();
}

}  // namespace ZR_NS::test
