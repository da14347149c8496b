#include "lpoptions.h"

#include <cups/cups.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ZR_NS::host {

namespace {

// Every destination with its options, as cupsGetDests2 answers them.
struct Destinations {
  int count = 0;
  cups_dest_t* dests = nullptr;
  Destinations() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
  ~Destinations() { cupsFreeDests(count, dests); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;
  // The queue itself, not one of its instances; null when unknown.
  cups_dest_t* queue(const std::string& name) const {
    return cupsGetDest(name.c_str(), nullptr, count, dests);
  }
};

// The user's own lpoptions file, where libcups 2.4 writes (for root too).
constexpr const char* kUserOptionsFile = "/.cups/lpoptions";

// libcups reads only the queues the scheduler knows and writes back only
// what it read, so a line for a queue that is away (another server, a
// printer removed for a while) would be lost; such lines join the list
// before it is written.
void keepQueuesTheSchedulerLacks(Destinations* all) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return;
  std::ifstream in(std::string(home) + kUserOptionsFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    if ((kind != "Dest" && kind != "Default") || name.empty()) continue;
    std::string instance;
    if (const size_t slash = name.find('/'); slash != std::string::npos) {
      instance = name.substr(slash + 1);
      name.erase(slash);
    }
    const char* inst = instance.empty() ? nullptr : instance.c_str();
    if (cupsGetDest(name.c_str(), inst, all->count, all->dests)) continue;
    all->count = cupsAddDest(name.c_str(), inst, all->count, &all->dests);
    cups_dest_t* added = cupsGetDest(name.c_str(), inst, all->count, all->dests);
    if (!added) continue;
    std::string rest;
    std::getline(words, rest);
    added->num_options = cupsParseOptions(rest.c_str(), added->num_options, &added->options);
  }
}

}  // namespace

bool writeQueueOptions(const std::string& queue, const JobOptions& options, std::string* error) {
  Destinations all;
  cups_dest_t* dest = all.queue(queue);
  if (!dest) {
    *error = "there is no CUPS queue named " + queue + " (" + cupsLastErrorString() + ")";
    return false;
  }
  for (const auto& [name, value] : options) {
    dest->num_options =
        cupsAddOption(name.c_str(), value.c_str(), dest->num_options, &dest->options);
  }
  keepQueuesTheSchedulerLacks(&all);
  // Writes every destination back; options equal to the scheduler's own
  // defaults are left out by libcups, the rest are kept as they were read.
  if (cupsSetDests2(CUPS_HTTP_DEFAULT, all.count, all.dests) != 0) {
    *error = "cannot save the defaults of " + queue + " in lpoptions: " + cupsLastErrorString();
    return false;
  }
  return true;
}

JobOptions readQueueOptions(const std::string& queue, const std::vector<std::string>& names) {
  JobOptions out;
  // The one queue, not the whole list: a dialog opens as fast at 500 queues
  // as at one, and the connection's time-outs bound the wait.
  SchedulerConnection& scheduler = threadScheduler();
  http_t* http = scheduler.beginRequest();
  cups_dest_t* dest = http ? cupsGetNamedDest(http, queue.c_str(), nullptr) : nullptr;
  if (!dest) return out;
  for (const auto& name : names) {
    if (const char* value = cupsGetOption(name.c_str(), dest->num_options, dest->options)) {
      out.emplace_back(name, value);
    }
  }
  cupsFreeDests(1, dest);
  return out;
}

}  // namespace ZR_NS::host
