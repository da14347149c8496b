/*
 * Finds a bundle folder, reads its property list and answers paths and translated texts from it. A
 * bundle comes from open, or from bundleForClass, which derives the folder from where this code
 * was loaded and keeps the result for the process. Text lookups walk the user's localizations and
 * then the untranslated table, reading each strings file on first need and keeping it in the
 * bundle. Failures along the way show as null or empty results, or as the key itself.
 */
#include "platform/ui/bundle.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "platform/os/property_list.h"
#include "platform/os/user_locale.h"

namespace ZR_NS::platform {

namespace {

constexpr const char* kContentsFolder = "Contents";
constexpr const char* kInfoFile = "Info.plist";
constexpr const char* kResourcesFolder = "Resources";
constexpr const char* kExecutableFolder = "Linux";
constexpr const char* kExecutableKey = "CFBundleExecutable";
constexpr const char* kDefaultStringsTable = "Localizable";
constexpr const char* kStringsSuffix = ".strings";
constexpr const char* kLocalizationSuffix = ".lproj";

// The bundle folder of the library that holds this code; "" when the code
// is not inside a bundle (a test program links it directly).
std::string bundleFolderOfThisLibrary() {
  Dl_info info{};
  // dladdr names the file an address was loaded from, so a function of this code leads to its own
  // library. It answers 0 when it finds none.
  if (!dladdr(reinterpret_cast<void*>(&Bundle::bundleForClass), &info) || !info.dli_fname)
    return {};
  std::error_code error;
  // Symbolic links are resolved first, so a library reached through a link elsewhere is still
  // traced to its real bundle folder.
  const std::filesystem::path library = std::filesystem::weakly_canonical(info.dli_fname, error);
  return error ? std::string() : bundleFolderOfLibrary(library.string());
}

struct BundleForClassState {
  bool searched = false;
  std::unique_ptr<Bundle> found;
  Bundle* chosen = nullptr;  // set by setBundleForClass, not owned
};

BundleForClassState& bundleForClassState() {
  static BundleForClassState state;
  return state;
}

}  // namespace

// Works on the text of the path alone: "/opt/a.bundle/Contents/Linux/liba.so" gives
// "/opt/a.bundle", while a folder "lib" in place of "Linux" gives "".
std::string bundleFolderOfLibrary(const std::string& libraryPath) {
  const std::filesystem::path library(libraryPath);
  if (!library.has_filename()) return {};
  const std::filesystem::path executableFolder = library.parent_path();
  const std::filesystem::path contents = executableFolder.parent_path();
  if (executableFolder.filename() != kExecutableFolder || contents.filename() != kContentsFolder) {
    return {};
  }
  return contents.parent_path().string();
}

std::unique_ptr<Bundle> Bundle::open(const std::string& path) {
  if (path.empty()) return nullptr;
  // Trailing slashes go, so "/opt/a.bundle//" is kept as "/opt/a.bundle"; the size check in the
  // loop leaves "/" itself alone.
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  ValueRef info = readPropertyListFile(folder + "/" + kContentsFolder + "/" + kInfoFile);
  if (!isValid(info, Value::Type::Dictionary)) return nullptr;
  auto bundle = std::make_unique<Bundle>();
  bundle->path_ = std::move(folder);
  bundle->info_ = std::move(info);
  return bundle;
}

Bundle* Bundle::bundleForClass() {
  BundleForClassState& state = bundleForClassState();
  if (state.chosen) return state.chosen;
  if (!state.searched) {
    // Set before the search, so that one without a result is not repeated either.
    state.searched = true;
    const std::string folder = bundleFolderOfThisLibrary();
    if (!folder.empty()) state.found = open(folder);
  }
  return state.found.get();
}

// The pointer is kept as given: pass null before the bundle is destroyed, or bundleForClass goes
// on answering it.
void Bundle::setBundleForClass(Bundle* bundle) {
  bundleForClassState().chosen = bundle;
}

std::string Bundle::resourcePath(const std::string& name) const {
  std::string folder = path_ + "/" + kContentsFolder + "/" + kResourcesFolder;
  return name.empty() ? folder : folder + "/" + name;
}

std::string Bundle::executablePath() const {
  const ValueRef name = info_ ? info_->get(kExecutableKey) : nullptr;
  // The path is only put together here; whether the library exists is not checked.
  if (!isValid(name, Value::Type::String) || name->stringValue().empty()) return {};
  return path_ + "/" + kContentsFolder + "/" + kExecutableFolder + "/" + name->stringValue();
}

// The reference points into tables_, and adding another table may move the entries. Finish with it
// before the next call, as localizedStringForKey does within one turn of its loop.
const ValueRef& Bundle::stringsTable(const std::string& relativePath) const {
  auto cached = std::find_if(tables_.begin(), tables_.end(),
                             [&](const auto& entry) { return entry.first == relativePath; });
  if (cached == tables_.end()) {
    // A missing or unreadable table is remembered as empty and not read again.
    ValueRef strings = readPropertyListFile(resourcePath(relativePath));
    if (!isValid(strings, Value::Type::Dictionary)) strings = nullptr;
    tables_.emplace_back(relativePath, std::move(strings));
    cached = std::prev(tables_.end());
  }
  return cached->second;
}

std::string Bundle::localizedStringForKey(const std::string& key, const std::string& value,
                                          const char* table) const {
  const std::string fileName =
      std::string(table && *table ? table : kDefaultStringsTable) + kStringsSuffix;
  // The user's language (its region first), then the development language.
  std::vector<std::string> paths;
  for (const std::string& name : localizationNames(messagesLocale())) {
    paths.push_back(name + kLocalizationSuffix + "/" + fileName);
  }
  paths.push_back(fileName);
  // The fallback works key by key: a key absent from "fr.lproj/Localizable.strings" is still
  // looked up in "Localizable.strings". An entry that is no string counts as absent, but an empty
  // string is an answer.
  for (const std::string& path : paths) {
    if (const ValueRef& strings = stringsTable(path)) {
      const ValueRef text = strings->get(key);
      if (isValid(text, Value::Type::String)) return text->stringValue();
    }
  }
  return value.empty() ? key : value;
}

// The folder alone decides, even when it holds no strings file. The error_code overload makes a
// failed check count as no folder instead of throwing.
std::string Bundle::preferredLocalization() const {
  for (const std::string& name : localizationNames(messagesLocale())) {
    std::error_code error;
    if (std::filesystem::is_directory(resourcePath(name + kLocalizationSuffix), error)) {
      return name;
    }
  }
  return {};
}

}  // namespace ZR_NS::platform
