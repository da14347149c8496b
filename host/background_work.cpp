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

int endAfterBackgroundWork(LoadedPlugin* plugin, int status) {
  if (!plugin || !plugin->principal()) return status;
  const platform::BackgroundWorkReport report =
      plugin->principal()->finishBackgroundWork(backgroundWorkDeadline());
  if (report.state == State::Abandoned) {
    // The worker may still be blocked in the walk: the process ends without
    // tearing down what that thread still uses.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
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
  return JsonObject()
      .add("state", jsonString(backgroundStateName(report.state)))
      .add("result", jsonInt(report.result))
      .add("variables", jsonInt(report.variables))
      .add("seconds", seconds)
      .str();
}

}  // namespace ZR_NS::host
