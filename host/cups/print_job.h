// Printing as the Print button does: the panels save and agree to print,
// then the file goes to the queue with the PPD options of the settings and
// the dialog's own job options.
#pragma once

#include <string>

#include "host/cups/cups_printers.h"
#include "host/panel_host.h"

namespace ZR_NS::host {

struct PrintOutcome {
  int job = 0;
  JobOptions options;  // as sent
  // The queue's state once the job is in, and what the user should know
  // about it ("" when nothing): a stopped queue keeps the job waiting.
  QueueState queueState = QueueState::Idle;
  std::string notice;
};

// Sends saveValuesAndReturnError: and shouldPrint to every panel (a printer
// without the panel has none), then prints the file on the printer's queue
// (the queue, else the printer id) with the settings' PPD options and the
// dialog's options on top. False with a message in *error when the file
// cannot be read, a panel refuses (its own words in the message), the scheduler cannot be reached
// or it refuses the job.
bool printWithPanels(PanelHost& panels, const std::string& file, const JobOptions& dialogOptions,
                     PrintOutcome* outcome, std::string* error);

}  // namespace ZR_NS::host
