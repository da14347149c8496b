#include "host/background_work.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/script/json_text.h"
#include "host/seconds_text.h"

namespace ZR_NS::host {

namespace {

using State = platform::BackgroundWorkReport::State;

// A wait longer than this is taken as a mistake in the variable.
constexpr double kLongestWaitSeconds = 3600;
constexpr int kMergeFailedStatus = 1;
constexpr char kNoDiscoveryReason[] = "no discovery was started";

std::chrono::steady_clock::duration waitAllowed() {
  const char* text = std::getenv(kBackgroundWorkWaitVariable);
  if (const std::optional<double> seconds =
          text ? secondsFromText(text, kLongestWaitSeconds) : std::nullopt) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(*seconds));
  }
  return kBackgroundWorkWait;
}

}  // namespace

std::chrono::steady_clock::time_point backgroundWorkDeadline() {
  return std::chrono::steady_clock::now() + waitAllowed();
}

void finishPendingSaves(LoadedPlugin* plugin) {
  platform::PDEPlugInPrincipal* principal = plugin ? plugin->principal() : nullptr;
  if (principal && principal->backgroundWork().savesPending) {
    principal->finishBackgroundWork(backgroundWorkDeadline());
  }
}

int endAfterBackgroundWork(LoadedPlugin* plugin, int status) {
  if (!plugin || !plugin->principal()) return status;
  const platform::BackgroundWorkReport report =
      plugin->principal()->finishBackgroundWork(backgroundWorkDeadline());
  // What the user confirmed, and what the printer was asked for, must have
  // reached the file; a printer that did not answer is no failure here.
  if (status == 0 && !report.saveProblem.empty()) {
    std::cerr << "pde-host: " << report.saveProblem << std::endl;
    status = kMergeFailedStatus;
  }
  if (status == 0 && mergeFailed(report)) {
    std::cerr << "pde-host: the printer's profiles could not be merged: " << report.reason
              << std::endl;
    status = kMergeFailedStatus;
  }
  if (report.state == State::Abandoned) {
    // The worker may still be blocked in the walk: the process ends without
    // tearing down what that thread still uses, but with the handlers
    // registered for a quick exit (the runtime folder's removal).
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::quick_exit(status);
  }
  return status;
}

std::string backgroundStateName(State state) {
  switch (state) {
    case State::Running:
      return "running";
    case State::Done:
      return "done";
    case State::Abandoned:
      return "abandoned";
    case State::None:
      break;
  }
  return "none";
}

std::string backgroundWorkJson(const platform::BackgroundWorkReport& report) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", report.seconds);
  // A discovery given up has no result: the printer's answer never came.
  const bool answered = report.state != State::Abandoned;
  JsonObject json;
  json.add("state", jsonString(backgroundStateName(report.state)))
      .add("result", answered ? jsonInt(report.result) : std::string("null"))
      .add("variables", jsonInt(report.variables))
      .add("seconds", seconds)
      .add("merged", jsonBool(report.merged));
  if (!report.merged)
    json.add("reason", jsonString(report.reason.empty() ? kNoDiscoveryReason : report.reason));
  return json.str();
}

bool mergeFailed(const platform::BackgroundWorkReport& report) {
  return report.state == State::Done && report.walked && !report.merged;
}

}  // namespace ZR_NS::host
