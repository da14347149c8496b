#include "host/cups/ppd_panel_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/os/files.h"

namespace ZR_NS::host {

namespace {

// 2: the answers of the reader that stopped at a PPD's first option (and
// took the first *Product) are not the dialog's, and are not trusted.
// 3 adds the queue's configuration change time; a file of 2 is still read
// (its entries spare the PPD, not the request).
constexpr const char* kFirstLine = "pde-host ppd-panels 3";
constexpr const char* kLastFirstLine = "pde-host ppd-panels 2";
constexpr const char* kFolderName = "/pde-host";
constexpr const char* kFileName = "/ppd-panels";
// More lines than any scheduler's queues: a damaged or hostile file is not
// read beyond it.
constexpr size_t kMostEntries = 20000;

// A tab or line break in a name would shift the fields or split the line when the file is read
// back, so store turns such names away.
bool storable(const std::string& text) {
  return !text.empty() && text.find_first_of("\t\n\r") == std::string::npos;
}

// A time field: a number of seconds, 0 for none.
std::optional<long long> timeIn(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long time = std::strtoll(text.c_str(), &end, 10);
  if (!end || *end || errno || time < 0) return std::nullopt;
  return time;
}

void makeFolder(const std::string& path) {
  // Each level of the folder, as far as it is missing.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    // For /home/u/.cache/pde-host/ppd-panels this goes as far as /home/u/.cache/pde-host and
    // leaves the file name out. On a level that exists mkdir just fails, and a real failure shows
    // when the file is written.
    mkdir(path.substr(0, slash).c_str(), 0700);
  }
}

}  // namespace

std::string PPDPanelCache::defaultPath() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string folder;
  if (cache && cache[0] == '/') {
    folder = cache;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    folder = std::string(home) + "/.cache";
  } else {
    return "";
  }
  return folder + kFolderName + kFileName;
}

PPDPanelCache::PPDPanelCache(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  // Read without waiting: a FIFO or a device there would hold the report
  // up for ever.
  std::vector<uint8_t> bytes;
  if (!platform::readRegularFile(path_, &bytes)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      std::cerr << "pde-host: the cache file " << path_ << " is not a regular file; it is not read"
                << std::endl;
    }
    return;
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  if (!std::getline(in, line) || (line != kFirstLine && line != kLastFirstLine)) return;
  const bool withConfig = line == kFirstLine;
  while (entries_.size() < kMostEntries && std::getline(in, line)) {
    std::istringstream fields(line);
    std::string server, queue, modified, config, panel;
    if (!std::getline(fields, server, '\t') || !std::getline(fields, queue, '\t') ||
        !std::getline(fields, modified, '\t') ||
        (withConfig && !std::getline(fields, config, '\t')) || !std::getline(fields, panel)) {
      continue;
    }
    const std::optional<long long> time = timeIn(modified);
    const std::optional<long long> configTime = withConfig ? timeIn(config) : 0;
    if (!time || !configTime || (*time == 0 && *configTime == 0) ||
        (panel != "0" && panel != "1")) {
      continue;
    }
    entries_[{server, queue}] = Entry{*time, *configTime, panel == "1"};
  }
}

std::optional<PPDPanelCache::Entry> PPDPanelCache::find(const std::string& server,
                                                        const std::string& queue) const {
  const auto it = entries_.find({server, queue});
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void PPDPanelCache::store(const std::string& server, const std::string& queue, Entry entry) {
  if (!storable(server) || !storable(queue)) return;
  const Key key{server, queue};
  seen_.insert(key);
  auto it = entries_.find(key);
  if (entry.modified <= 0 && entry.configChanged <= 0) {
    // Nothing to compare a later answer with: not kept.
    if (it != entries_.end()) {
      entries_.erase(it);
      changed_ = true;
    }
    return;
  }
  if (it != entries_.end() && it->second.modified == entry.modified &&
      it->second.configChanged == entry.configChanged && it->second.panel == entry.panel) {
    return;
  }
  entries_[key] = entry;
  changed_ = true;
}

void PPDPanelCache::keep(const std::string& server, const std::string& queue) {
  seen_.insert({server, queue});
}

bool PPDPanelCache::save(const std::string& server) {
  // Queues of this server that are gone are forgotten.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.first == server && !seen_.count(it->first)) {
      it = entries_.erase(it);
      changed_ = true;
    } else {
      ++it;
    }
  }
  if (!changed_ || path_.empty()) return true;
  std::ostringstream out;
  out << kFirstLine << "\n";
  for (const auto& [key, entry] : entries_) {
    out << key.first << '\t' << key.second << '\t' << entry.modified << '\t' << entry.configChanged
        << '\t' << (entry.panel ? 1 : 0) << '\n';
  }
  makeFolder(path_);
  if (!platform::replaceFileContents(path_, out.str())) return false;
  changed_ = false;
  return true;
}

}  // namespace ZR_NS::host
