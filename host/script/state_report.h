// The `state` report: every outlet with its kind and value, the face shown
// and the open window, as one line of JSON.
#pragma once

#include <string>

#include "platform/names.h"

class QWidget;

namespace ZR_NS::host {

// The outlet's own members ({"kind": ..., "enabled": ..., ...}).
std::string outletState(QWidget* outlet);
// The whole report over the outlets findOutlets gives for panelView, the
// state of the profile discovery ("running", "done", "none"), and the
// dialog's preview report and printer status report (JSON) when given.
std::string stateReport(QWidget* panelView, const std::string& discovery,
                        const std::string& preview = {}, const std::string& printerStatus = {});
// The object name of the face shown in the face container, or "".
std::string shownFace();

}  // namespace ZR_NS::host
