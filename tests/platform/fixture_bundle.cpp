#include "fixture_bundle.h"

#include <filesystem>

#include "platform/property_list.h"
#include "support/test_env.h"

namespace ZR_NS::test {

std::string makeFixtureBundle() {
  namespace fs = std::filesystem;
  const fs::path bundle = fs::path(makeTempDir("bundle")) / "Fixture.plugin";
  fs::create_directories(bundle / "Contents" / "Resources");
  fs::create_directories(bundle / "Contents" / "Linux");
  auto info = platform::Value::dictionary();
  info->set("CFBundleExecutable", platform::Value::string(kFixtureExecutable));
  info->set("NSPrincipalClass", platform::Value::string("PDEPlugIn"));
  platform::writePropertyListFile((bundle / "Contents" / "Info.plist").string(), info);
  for (const auto& entry : fs::directory_iterator(sourcePath("tests/fixtures/layouts"))) {
    fs::copy_file(entry.path(), bundle / "Contents" / "Resources" / entry.path().filename());
  }
  return bundle.string();
}

}  // namespace ZR_NS::test
