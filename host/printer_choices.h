// The printers a session can use: the CUPS queues and the printer the
// command line describes by its PPD.
#pragma once

#include <string>
#include <vector>

#include "cups_printers.h"
#include "host_options.h"
#include "panel_host.h"

namespace ZR_NS::host {

// The printer --ppd, --printer-id and --device-uri describe (the example
// printer by default); no CUPS queue is involved.
PrinterChoice commandLinePrinter(const HostOptions& options);
// The CUPS queue as a printer; its PPD is fetched when the panels open.
PrinterChoice queuePrinter(const Destination& dest);

// The printer pop-up's entries and the one to preselect: --printer's queue,
// else the command-line printer when its options were given (or when CUPS
// has no queue, or for the demo), else the default queue. False with a
// message when --printer names no queue.
bool printerChoices(const HostOptions& options, const std::vector<Destination>& dests,
                    std::vector<PrinterChoice>* choices, size_t* preselected, std::string* error);

// Fills in a queue's device URI from the scheduler when the destination
// list did not carry it.
void completeDeviceURI(PrinterChoice* printer);

}  // namespace ZR_NS::host
