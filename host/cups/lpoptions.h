// A CUPS queue's options in the user's lpoptions, the per-queue defaults
// that lp, every CUPS client and other print dialogs apply. libcups 2.4
// reads the file in its server root (CUPS_SERVERROOT), then the user's
// ~/.cups/lpoptions over it; the user's file is the one written, for root
// too.
#pragma once

#include <string>
#include <vector>

#include "host/cups/cups_printers.h"
#include "host/cups/lpoptions_line.h"

namespace ZR_NS::host {

// The text of an lpoptions file with the options set for the queue (never
// one of its instances), keywords and queue names matched in any case as
// libcups matches them. Only the queue's own lines change: an option there
// gets the new value in its place, the others are appended to the queue's
// last line (or to a new `Dest` line when that line would grow past what
// libcups reads whole, or when the queue has none). Every other line, the
// `Default` line included, and every option not set here stay byte for
// byte.
std::string withQueueOptions(const std::string& text, const std::string& queue,
                             const JobOptions& options);

// Stores the options as the queue's options in the user's lpoptions (under
// HOME, else the password database's home, as libcups takes it) by
// withQueueOptions; the new file is written beside the old one and renamed
// over it only when whole. False with a message in *error when the
// scheduler does not know the queue or the file cannot be read or written
// whole; the old file is then byte for byte as it was.
bool writeQueueOptions(const std::string& queue, const JobOptions& options, std::string* error);

// The queue's options among `names` as a CUPS client sees them (the
// scheduler's defaults with the user's lpoptions over them), in the order
// of `names`, each found in any case as CUPS looks them up; empty when the
// queue is unknown. From `fetched` when given (asked ahead), else asked now.
JobOptions readQueueOptions(const std::string& queue, const std::vector<std::string>& names,
                            const QueueAnswers* fetched = nullptr);
// Every option of the queue, the same way, on that connection.
JobOptions readAllQueueOptions(SchedulerConnection& scheduler, const std::string& queue);

}  // namespace ZR_NS::host
