#include "host/script/printers_report.h"

#include <cups/http.h>

#include "host/cups/ppd_header.h"
#include "host/script/json_text.h"

namespace ZR_NS::host {

bool queueHasPanel(SchedulerConnection& scheduler, const Destination& queue, PPDPanelCache* cache) {
  const std::string server = scheduler.address().text();
  const std::optional<PPDPanelCache::Entry> known = cache->find(server, queue.name);
  // Nothing about the queue changed since: no request of its own.
  if (known && queue.configChanged > 0 && known->configChanged == queue.configChanged) {
    cache->keep(server, queue.name);
    return known->panel;
  }
  PPDHeaderReader header;
  const HttpAnswer answer = getQueuePPD(scheduler, queue.name, known ? known->modified : 0,
                                        [&](std::string_view piece) { return header.feed(piece); });
  // A queue changed within the second of the answer could change again in
  // that second under the same time: such a time is not kept.
  const long long configChanged =
      queue.configChanged > 0 && queue.configChanged < answer.date ? queue.configChanged : 0;
  if (answer.status == HTTP_STATUS_NOT_MODIFIED && known && known->modified > 0) {
    cache->store(server, queue.name, {known->modified, configChanged, known->panel});
    return known->panel;
  }
  if (answer.status == HTTP_STATUS_NOT_FOUND) {
    // No PPD: no panel, until the queue's configuration changes.
    cache->store(server, queue.name, {0, configChanged, false});
    return false;
  }
  if (answer.status != HTTP_STATUS_OK) return false;
  header.finish();
  const bool panel = header.servesPanel();
  const bool settled = answer.lastModified > 0 && answer.lastModified < answer.date;
  cache->store(server, queue.name, {settled ? answer.lastModified : 0, configChanged, panel});
  return panel;
}

std::string printersJson(const std::vector<Destination>& dests, const std::vector<bool>& panels) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < dests.size(); ++i) {
    const Destination& d = dests[i];
    JsonObject entry;
    entry.add("name", jsonString(d.name));
    // An instance that lpoptions makes the default leads beside its queue.
    if (d.instance) entry.add("instance", jsonString(*d.instance));
    entries.push_back(entry.add("info", jsonString(d.info))
                          .add("location", jsonString(d.location))
                          .add("make_model", jsonString(d.makeModel))
                          .add("state", jsonString(queueStateName(d.state)))
                          .add("accepting", jsonBool(d.accepting))
                          .add("message", jsonString(d.status.message))
                          .add("reasons", jsonStringArray(d.status.reasons))
                          .add("default", jsonBool(d.isDefault))
                          .add("panel", jsonBool(i < panels.size() && panels[i]))
                          .str());
  }
  return JsonObject().add("printers", jsonArray(entries)).str();
}

bool printersReport(std::string* json, std::string* error) {
  SchedulerConnection scheduler;
  std::vector<Destination> dests;
  const std::string noScheduler = "no print scheduler at " + scheduler.address().text();
  if (!listDestinations(scheduler, &dests)) {
    *error = noScheduler;
    return false;
  }
  PPDPanelCache cache(PPDPanelCache::defaultPath());
  std::vector<bool> panels;
  for (const auto& d : dests) panels.push_back(queueHasPanel(scheduler, d, &cache));
  // A scheduler that stops answering halfway leaves no half report.
  if (!scheduler.isOpen()) {
    *error = noScheduler;
    return false;
  }
  cache.save(scheduler.address().text());
  *json = printersJson(dests, panels);
  return true;
}

}  // namespace ZR_NS::host

// The printers module's entry (see kPrintersReportSymbol).
extern "C" __attribute__((visibility("default"))) bool zr_printers_report(std::string* json,
                                                                          std::string* error) {
  return ZR_NS::host::printersReport(json, error);
}
