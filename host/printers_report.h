// The `printers` command: the scheduler's queues as one JSON document, with
// each queue's state and whether its PPD gets the Color Options panel.
#pragma once

#include <string>
#include <vector>

#include "cups_printers.h"

namespace ZR_NS::host {

// True when the queue's PPD (fetched from the scheduler) is one the panel
// serves; false for a queue without a PPD.
bool queueHasPanel(const std::string& queue);

// {"printers": [{"name", "info", "location", "make_model", "state",
// "accepting", "default", "panel"}]} on one line, in the order given;
// panels[i] is the flag of dests[i].
std::string printersJson(const std::vector<Destination>& dests, const std::vector<bool>& panels);

// The whole command: true with the document in *json, or false with a
// message when there is no scheduler to ask.
bool printersReport(std::string* json, std::string* error);

}  // namespace ZR_NS::host
