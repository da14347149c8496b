// Printing as the Print button does: the panels save and agree to print,
// then the file goes to the queue with the PPD options of the settings.
#pragma once

#include <string>

#include "cups_printers.h"
#include "panel_host.h"

namespace ZR_NS::host {

// The CUPS option for more than one copy.
inline constexpr const char* kCopiesOption = "copies";

struct PrintOutcome {
  int job = 0;
  JobOptions options;  // as sent, copies included
};

// Sends saveValuesAndReturnError: and shouldPrint to every panel, then
// prints the file on the printer's queue (the queue, else the printer id).
// False with a message in *error when the file cannot be read, a panel
// refuses or the scheduler refuses the job.
bool printWithPanels(PanelHost& panels, const std::string& file, int copies, PrintOutcome* outcome,
                     std::string* error);

}  // namespace ZR_NS::host
