// The `printers` command: the scheduler's queues as one JSON document, with
// each queue's state and whether its PPD gets the Color Options panel. One
// connection serves the whole report; a queue is asked about only when its
// configuration changed since the last report, its PPD read only when that
// changed, and then only its head.
#pragma once

#include <string>
#include <vector>

#include "host/cups/cups_printers.h"
#include "host/cups/ppd_panel_cache.h"

namespace ZR_NS::host {

// True when the queue's PPD is one the panel serves, by the keywords at its
// head (before its first option); false for a queue without a PPD or when
// the scheduler does not answer. The cache spares asking for a queue whose
// configuration change time is the one stored there, and reading a PPD that
// has not changed since it was stored.
bool queueHasPanel(SchedulerConnection& scheduler, const Destination& queue, PPDPanelCache* cache);

// {"printers": [{"name", "info", "location", "make_model", "state",
// "accepting", "default", "panel"}]} on one line, in the order given;
// panels[i] is the flag of dests[i].
std::string printersJson(const std::vector<Destination>& dests, const std::vector<bool>& panels);

// The whole command: true with the document in *json, or false with a
// message when there is no scheduler to ask or it stops answering.
bool printersReport(std::string* json, std::string* error);

// The command as the launcher reaches it: in a module of its own beside the
// window part, so that the launcher links no libcups (and its TLS and
// Kerberos libraries) only to become the window part, which loads them
// itself.
using PrintersReportFn = bool (*)(std::string* json, std::string* error);
inline constexpr const char* kPrintersReportSymbol = "zr_printers_report";
inline constexpr const char* kPrintersReportModule = "pde-host-printers.so";

}  // namespace ZR_NS::host
