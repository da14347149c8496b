// Which print settings travel with a job to the queue.
#pragma once

#include <cups/ppd.h>

#include "host/cups/cups_printers.h"
#include "platform/pde_host.h"
#include "platform/print_core.h"

namespace ZR_NS::host {

// The profile pop-ups' extra keys, as the panel forms them.
using platform::kCustomFilenameSuffix;
using platform::kCustomSuffix;

// The job options from the print settings: every plain setting whose name is
// an option keyword of the PPD, and the keyword's "Custom" and
// "CustomFilename" companions, in key order. Strings go as they are, numbers
// in decimal, booleans as True/False; dictionaries and arrays never go.
JobOptions jobOptionsFromSettings(const platform::PrintSettings& settings, ppd_file_t* ppd);

// Sets the option, replacing an earlier value of the same name.
void setJobOption(JobOptions* options, const std::string& name, const std::string& value);

}  // namespace ZR_NS::host
