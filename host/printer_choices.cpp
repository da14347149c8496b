/*
 * Builds the list of printers to offer and picks the entry to start with. The command-line
 * printer, when offered, comes before the queues, and the choice is an index into that combined
 * list. A device URI still absent from a queue can be looked up later by completeDeviceURI.
 */
#include "printer_choices.h"

#include "platform/files.h"

namespace ZR_NS::host {

PrinterChoice commandLinePrinter(const HostOptions& options) {
  PrinterChoice p;
  p.label = options.printerId + " (" + platform::pathFileName(options.ppd) + ")";
  p.ppdPath = options.ppd;
  p.printerId = options.printerId;
  p.deviceURI = options.deviceURI;
  return p;
}

PrinterChoice queuePrinter(const Destination& dest) {
  PrinterChoice p;
  p.label = dest.name;
  p.queue = dest.name;
  p.printerId = dest.name;
  p.deviceURI = dest.deviceURI;
  return p;
}

bool printerChoices(const HostOptions& options, const std::vector<Destination>& dests,
                    std::vector<PrinterChoice>* choices, size_t* preselected, std::string* error) {
  choices->clear();
  *preselected = 0;
  const bool offerCommandLine = options.ppdGiven || dests.empty() || options.mode == Mode::Demo;
  if (offerCommandLine) choices->push_back(commandLinePrinter(options));
  std::optional<size_t> wanted, fallback;
  for (const auto& dest : dests) {
    // Taken before the push, so it is the entry's own index: with the command-line printer at 0,
    // the second queue is 2.
    const size_t at = choices->size();
    choices->push_back(queuePrinter(dest));
    if (options.printer && dest.name == *options.printer) wanted = at;
    // The first queue marked as default is kept.
    if (dest.isDefault && !fallback) fallback = at;
  }
  if (options.printer) {
    if (!wanted) {
      *error = "there is no CUPS queue named " + *options.printer;
      return false;
    }
    *preselected = *wanted;
  } else if (!offerCommandLine) {
    *preselected = fallback.value_or(0);
  }
  return true;
}

void completeDeviceURI(PrinterChoice* printer) {
  // Asks CUPS only for a queue that has no URI yet; a command-line printer is left as it is.
  if (!printer->queue || printer->deviceURI) return;
  if (auto dest = cupsDestinationNamed(*printer->queue)) printer->deviceURI = dest->deviceURI;
}

}  // namespace ZR_NS::host
