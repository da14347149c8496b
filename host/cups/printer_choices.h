// The printers a session can use: the CUPS queues and the printer the
// command line describes by its PPD, with the labels the printer pop-up
// shows for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cups/cups_printers.h"
#include "host/host_options.h"
#include "host/panel_host.h"

namespace ZR_NS::host {

// What the scheduler answered: whether one could be reached, where it was
// looked for, and its queues (the default first).
struct SchedulerQueues {
  bool reachable = true;
  std::string address;
  std::vector<Destination> dests;
  // False when dests holds only the queue the dialog opens with, and the
  // rest of the list is still to be asked for (at where).
  bool complete = true;
  SchedulerAddress where;
};

// What a dialog needs to open at once, whatever the number of queues:
// --printer's queue, else the default queue (the whole list only when
// there is no default). Each is one small request.
SchedulerQueues askSchedulerAtStart(const HostOptions& options);
// The same on that connection.
SchedulerQueues askSchedulerAtStart(const HostOptions& options, SchedulerConnection& scheduler);

// The printer --ppd, --printer-id and --device-uri describe (the example
// printer by default); no CUPS queue is involved.
PrinterChoice commandLinePrinter(const HostOptions& options);
// The CUPS queue as a printer; its PPD is fetched when the panels open.
PrinterChoice queuePrinter(const Destination& dest);

// The pop-up text of a queue: its name, description and location, then
// whether it is the default and its state ("Plain — Front desk, Room 2
// (default, idle)").
std::string queueLabel(const Destination& dest);

// The printer pop-up's entries and the one to preselect: --printer's queue,
// else the command-line printer when its options were given (or when CUPS
// has no queue, or for the demo), else the default queue. Without a
// scheduler only the command-line printer is offered, labelled as a
// file-only stand-in. False with a message when --printer names no queue.
bool printerChoices(const HostOptions& options, const SchedulerQueues& scheduler,
                    std::vector<PrinterChoice>* choices, size_t* preselected, std::string* error);
// The destination printerChoices preselects ("Q" or "Q/INSTANCE", in the
// scheduler's letter case, --printer's matched in any case as CUPS matches
// queue names); nothing when it preselects the command-line printer or has
// no queue to offer.
std::optional<std::string> preselectedQueue(const HostOptions& options,
                                            const SchedulerQueues& scheduler);

// Fills in a queue's device URI from the scheduler when the destination
// list did not carry it.
void completeDeviceURI(PrinterChoice* printer);

}  // namespace ZR_NS::host
