/*
 * Lists the CUPS queues as JSON and marks those whose PPD the panel serves. printersReport gathers
 * the queues, asks queueHasPanel about each in turn, and hands both lists to printersJson, which
 * does no fetching itself.
 */
#include "printers_report.h"

#include "json_text.h"
#include "panel_model.h"
#include "ppd_file.h"

namespace ZR_NS::host {

bool queueHasPanel(const std::string& queue) {
  std::string ignored;
  FetchedPPD fetched = fetchQueuePPD(queue, &ignored);
  if (!fetched.valid()) return false;
  // A PPD that cannot be read comes back null, which isPanelPPD answers with false, so the queue
  // is still listed, without the panel.
  PPDFile ppd = openPPDFile(fetched.path(), &ignored);
  return isPanelPPD(ppd.get());
}

std::string printersJson(const std::vector<Destination>& dests, const std::vector<bool>& panels) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < dests.size(); ++i) {
    const Destination& d = dests[i];
    // A queue beyond the end of panels is written with a false flag.
    entries.push_back(JsonObject()
                          .add("name", jsonString(d.name))
                          .add("info", jsonString(d.info))
                          .add("location", jsonString(d.location))
                          .add("make_model", jsonString(d.makeModel))
                          .add("state", jsonString(queueStateName(d.state)))
                          .add("accepting", jsonBool(d.accepting))
                          .add("default", jsonBool(d.isDefault))
                          .add("panel", jsonBool(i < panels.size() && panels[i]))
                          .str());
  }
  return JsonObject().add("printers", jsonArray(entries)).str();
}

bool printersReport(std::string* json, std::string* error) {
  // Asked first, so that an absent scheduler is an error and not an empty list.
  if (!schedulerReachable()) {
    *error = "no print scheduler at " + schedulerAddress();
    return false;
  }
  const std::vector<Destination> dests = cupsDestinations();
  std::vector<bool> panels;
  for (const auto& d : dests) panels.push_back(queueHasPanel(d.name));
  *json = printersJson(dests, panels);
  return true;
}

}  // namespace ZR_NS::host
