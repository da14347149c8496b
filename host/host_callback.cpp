/*
 * Hands panels the shared settings, and a session and PPD this object holds itself.
 */
#include "host/host_callback.h"

namespace ZR_NS::host {

HostCallback::HostCallback(platform::PrintSettings* settings, platform::PPDHandle ppd,
                           platform::Printer printer)
    : settings_(settings), ppd_(std::move(ppd)) {
  session_.setCurrentPrinter(std::move(printer));
}

}  // namespace ZR_NS::host
