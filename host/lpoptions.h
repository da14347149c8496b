// A CUPS queue's options in the user's lpoptions, the per-queue defaults
// that lp, every CUPS client and other print dialogs apply. libcups decides
// where the file lies: ~/.cups/lpoptions for a user, lpoptions in its server
// root (CUPS_SERVERROOT) for root.
#pragma once

#include <string>
#include <vector>

#include "cups_printers.h"

namespace ZR_NS::host {

// Stores the options as the queue's options in lpoptions (cupsGetDests2,
// cupsAddOption, cupsSetDests2): an option already there gets the new
// value; every other option, queue and instance, and the default queue stay
// as they were. False with a message in *error when the scheduler does not
// know the queue or the file cannot be written.
bool writeQueueOptions(const std::string& queue, const JobOptions& options, std::string* error);

// The queue's options among `names` as a CUPS client sees them (the
// scheduler's defaults with the user's lpoptions over them), in the order
// of `names`; empty when the queue is unknown.
JobOptions readQueueOptions(const std::string& queue, const std::vector<std::string>& names);

}  // namespace ZR_NS::host
