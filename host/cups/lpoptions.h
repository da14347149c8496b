// A CUPS destination's options in the user's lpoptions, the per-queue (and
// per-instance) defaults that lp, every CUPS client and other print dialogs
// apply. libcups 2.4 reads the file in its server root (CUPS_SERVERROOT),
// then the user's ~/.cups/lpoptions over it, each time the first line that
// names the destination; the user's file is the one written, for root too.
#pragma once

#include <string>
#include <vector>

#include "host/cups/cups_printers.h"
#include "host/cups/destination_name.h"
#include "host/cups/lpoptions_line.h"

namespace ZR_NS::host {

// The text of an lpoptions file with the options set for the destination,
// as libcups reads it back: the first line that libcups reads for the
// destination (a Dest or a Default line, names in any case) gets the
// options it held with these over them, every value quoted; a destination
// without one gets a Dest line at the end. Every other line, and that line
// when its options do not change, stay byte for byte, as do the lines
// libcups does not read for the destination (a second Dest line of it).
// False with the reason when the options cannot be written so that libcups
// reads them back (a line end or NUL in a value, a line too long) or the
// file is compressed; *updated is then untouched.
bool withDestinationOptions(const std::string& text, const DestinationName& dest,
                            const JobOptions& options, std::string* updated, std::string* error);

// Stores the options as the destination's in the user's lpoptions (under
// HOME, else the password database's home, as libcups takes it) by
// withDestinationOptions, under the lock of our dialogs, replacing the file
// whole. False with a message in *error when the scheduler does not know
// the queue, or the file cannot be read or written whole (with the
// reason); the old file is then byte for byte as it was.
bool writeQueueOptions(const DestinationName& dest, const JobOptions& options, std::string* error);

// The destination's options among `names` as a CUPS client sees them (the
// scheduler's defaults with the lpoptions over them), in the order of
// `names`, each found in any case as CUPS looks them up; empty when the
// queue is unknown. From `fetched` when given (asked ahead), else asked now.
JobOptions readQueueOptions(const DestinationName& dest, const std::vector<std::string>& names,
                            const QueueAnswers* fetched = nullptr);
// Every option of the destination, the same way, on that connection. An
// lpoptions file that is no regular file (a FIFO) is not read, and then
// neither are the scheduler's options; a warning says why.
JobOptions readAllQueueOptions(SchedulerConnection& scheduler, const DestinationName& dest);

}  // namespace ZR_NS::host
