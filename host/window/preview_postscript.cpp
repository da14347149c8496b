#include "host/window/preview_postscript.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ZR_NS::host {

namespace {

constexpr const char* kGhostscript = "gs";
constexpr const char* kFolderPattern = "/pde-host-ps-XXXXXX";
// Where the folder may go, in this order: the runtime folder (the user's
// own), then the temporary ones.
constexpr const char* kBaseVariables[] = {"XDG_RUNTIME_DIR", "TMPDIR"};
constexpr const char* kLastBase = "/tmp";
// Ghostscript's temporary-folder variables, all pointed at the folder's own.
constexpr const char* kTempVariables[] = {"TMPDIR", "TEMP", "TMP"};

// A path Ghostscript reads as a plain name wherever it is given: '%' would
// be a page-number format in the output file's name, ':' would split a
// permitted path in two.
bool plainPath(const std::string& path) {
  return !path.empty() && path.front() == '/' &&
         std::all_of(path.begin(), path.end(), [](unsigned char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '/' || c == '.' || c == '_' || c == '-';
         });
}

std::string makeFolder() {
  std::vector<std::string> bases;
  for (const char* name : kBaseVariables) {
    if (const char* value = std::getenv(name)) bases.emplace_back(value);
  }
  bases.emplace_back(kLastBase);
  for (const std::string& base : bases) {
    if (!plainPath(base)) continue;
    std::string pattern = base + kFolderPattern;
    if (!::mkdtemp(pattern.data())) continue;
    if (::mkdir((pattern + "/tmp").c_str(), 0700) != 0) {
      ::rmdir(pattern.c_str());
      continue;
    }
    return pattern;
  }
  return {};
}

}  // namespace

ConversionFolder::ConversionFolder() : path_(makeFolder()) {}

ConversionFolder::~ConversionFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ConversionEnd ConversionFolder::convert(const std::string& absolutePath,
                                        const platform::StopSignal* stop) {
  if (path_.empty() || absolutePath.empty() || absolutePath.front() != '/') {
    return ConversionEnd::NotStarted;
  }
  const std::string program = platform::findOnSearchPath(kGhostscript);
  if (program.empty()) return ConversionEnd::NotStarted;
  // The document under a name of ours: the user's name never reaches
  // Ghostscript, whatever characters it holds.
  const std::string document = path_ + "/document.ps";
  if (::symlink(absolutePath.c_str(), document.c_str()) != 0) return ConversionEnd::NotStarted;
  const std::string temp = path_ + "/tmp";
  std::vector<std::pair<std::string, std::string>> set;
  for (const char* name : kTempVariables) set.emplace_back(name, temp);
  // -dSAFER permits the temporary folder and the output file, and the file
  // named here for reading; -f makes sure the name reads as a file.
  const std::vector<std::string> argv{kGhostscript,
                                      "-q",
                                      "-dSAFER",
                                      "-dBATCH",
                                      "-dNOPAUSE",
                                      "-sDEVICE=pdfwrite",
                                      "-sOutputFile=" + pdf(),
                                      "--permit-file-read=" + document,
                                      "-f",
                                      document};
  const platform::ChildBounds bounds{kConversionTime, kConversionAddressSpace};
  switch (platform::runBoundedChild(program, argv, platform::environmentWith(set), bounds, stop)) {
    case platform::ChildEnd::Succeeded:
      return ConversionEnd::Converted;
    case platform::ChildEnd::Failed:
    case platform::ChildEnd::Crashed:
      return ConversionEnd::Failed;
    case platform::ChildEnd::NotStarted:
      return ConversionEnd::NotStarted;
    case platform::ChildEnd::TimedOut:
      return ConversionEnd::TimedOut;
    case platform::ChildEnd::Stopped:
      return ConversionEnd::Stopped;
  }
  return ConversionEnd::Failed;
}

}  // namespace ZR_NS::host
