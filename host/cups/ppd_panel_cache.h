// What the printers report remembers of each queue's PPD between runs:
// whether the panel serves it, under the queue's configuration change time
// (which the list of queues carries, so that an unchanged queue costs no
// request of its own) and the PPD's modification time (so that a queue
// changed otherwise does not read its PPD again: the scheduler answers
// "not modified"). One small text file of the user's cache folder.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/names.h"

namespace ZR_NS::host {

class PPDPanelCache {
 public:
  struct Entry {
    long long modified = 0;       // the PPD's Last-Modified time, 0 for none
    long long configChanged = 0;  // the queue's printer-config-change-time, 0 for none
    bool panel = false;
  };

  // $XDG_CACHE_HOME/pde-host/ppd-panels, else ~/.cache/pde-host/ppd-panels;
  // "" without a home.
  static std::string defaultPath();

  // Reads the file; a missing or damaged file is an empty cache.
  explicit PPDPanelCache(std::string path);

  std::optional<Entry> find(const std::string& server, const std::string& queue) const;
  void store(const std::string& server, const std::string& queue, Entry entry);
  // Marks the queue as still there without a change.
  void keep(const std::string& server, const std::string& queue);
  // Writes the file when anything changed: the server's queues are those
  // stored or kept since the file was read; other servers' stay. False when
  // it cannot be written (the report goes on without it).
  bool save(const std::string& server);

 private:
  using Key = std::pair<std::string, std::string>;  // server, queue
  std::string path_;
  std::map<Key, Entry> entries_;
  std::set<Key> seen_;
  bool changed_ = false;
};

}  // namespace ZR_NS::host
