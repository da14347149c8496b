/*
 * Finds the bundle and the example PPD by testing which files lie around the executable's folder.
 * installLayout() gets that folder from executableFolder() and passes it to installLayoutAround(),
 * where the first test that holds decides. The last case answers paths without checking them, so a
 * caller can be given a file that does not exist.
 */
#include "host/install_layout.h"

#include <filesystem>
#include <system_error>

#include "host/host_options.h"

namespace ZR_NS::host {

namespace {

namespace fs = std::filesystem;

// With an error code instead of exceptions, a folder that cannot be read simply counts as no
// bundle.
bool isBundle(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "Contents" / "Info.plist", ec);
}

InstallLayout buildTreeLayout(const fs::path& bundle) {
  return {bundle.string(), std::string(ZR_SOURCE_DIR) + "/" + kExamplePPDRelativePath};
}

InstallLayout installedLayout(const fs::path& folder) {
  return {(folder / ZR_INSTALLED_BUNDLE).lexically_normal().string(),
          (folder / ZR_INSTALLED_PPD).lexically_normal().string()};
}

// The build folder or one below it (the test programs' own).
bool insideBuildFolder(const fs::path& folder) {
  std::error_code ec;
  const fs::path relative =
      fs::weakly_canonical(folder, ec).lexically_relative(fs::weakly_canonical(ZR_BINARY_DIR, ec));
  // For a build folder /b, /b/tests gives "tests" and /b itself gives ".", and both pass; /c gives
  // "../c" and does not.
  return !ec && !relative.empty() && *relative.begin() != "..";
}

// The installed window part's folder: the installed PPD lies at its place
// from there (the bundle beside it, or missing and named there).
bool isInstalledWindowPartFolder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / ZR_WINDOW_PART_PPD, ec);
}

}  // namespace

InstallLayout installLayoutAround(const std::string& executableFolder) {
  const fs::path folder = executableFolder;
  // Tested first, because a bundle lies beside this executable too, and the next test would then
  // name the source tree's PPD.
  if (isInstalledWindowPartFolder(folder)) {
    return {(folder / ZR_BUNDLE_NAME).string(),
            (folder / ZR_WINDOW_PART_PPD).lexically_normal().string()};
  }
  if (isBundle(folder / ZR_BUNDLE_NAME)) return buildTreeLayout(folder / ZR_BUNDLE_NAME);
  InstallLayout installed = installedLayout(folder);
  if (isBundle(installed.bundle)) return installed;
  if (insideBuildFolder(folder)) return buildTreeLayout(fs::path(ZR_BINARY_DIR) / ZR_BUNDLE_NAME);
  return installed;
}

std::string executableFolder() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : executable.parent_path().string();
}

const InstallLayout& installLayout() {
  // Worked out once, on the first call; files moved later are not noticed.
  static const InstallLayout layout = [] {
    const std::string folder = executableFolder();
    return installLayoutAround(folder.empty() ? std::string(ZR_BINARY_DIR) : folder);
  }();
  return layout;
}

}  // namespace ZR_NS::host
