// What the plug-in still does after the host's calls returned (the profile
// discovery): how long the host waits for it, the waits themselves, and how
// the script reports tell of it.
#pragma once

#include <chrono>
#include <string>

#include "host/plugin_loader.h"
#include "platform/pde_host.h"

namespace ZR_NS::host {

// How long the process waits, once its window has closed, for a discovery
// to merge before it gives the discovery up.
inline constexpr std::chrono::seconds kBackgroundWorkWait{30};
// Replaces that wait, in seconds (tests that give a slow walk up).
inline constexpr const char* kBackgroundWorkWaitVariable = "ZR450_DISCOVERY_WAIT";

// The wait's end, counted from now.
std::chrono::steady_clock::time_point backgroundWorkDeadline();

// Waits for the plug-in's background work as the process ends and answers
// status, or 1 (with the reason on standard error) when a walk's merge or a
// change waiting for the walk could not be written. When the work had to be
// given up, the process ends here: its output flushed, nothing of the walk
// left to run into the teardown, the std::at_quick_exit handlers run.
int endAfterBackgroundWork(LoadedPlugin* plugin, int status);

// Before the panels close: when a change the user confirmed waits for the
// background work, waits for the work (within its bound), so that the
// change is written while the panel that holds it still lives.
void finishPendingSaves(LoadedPlugin* plugin);

// True when the work asked the printer and could not merge its answers.
bool mergeFailed(const platform::BackgroundWorkReport& report);

// "running", "done", "abandoned" or "none".
std::string backgroundStateName(platform::BackgroundWorkReport::State state);
// {"state": ..., "result": N (null when abandoned), "variables": N,
//  "seconds": S, "merged": B[, "reason": TEXT when not merged]}
std::string backgroundWorkJson(const platform::BackgroundWorkReport& report);

}  // namespace ZR_NS::host
