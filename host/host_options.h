// The command line of pde-host: the mode, its steps and the options that
// say which bundle, printer and settings file the session uses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::host {

enum class Mode { Dialog, Run, Demo, Printers };

inline constexpr const char* kDefaultPrinterId = "ZR450-9";
inline constexpr const char* kExamplePPDRelativePath = "examples/ZR450-9.ppd";

struct HostOptions {
  Mode mode = Mode::Dialog;
  bool help = false;                   // --help: the usage, nothing else
  std::vector<std::string> steps;      // run, and dialog when given
  std::string bundle;                  // the built bundle unless --bundle
  std::string ppd;                     // the example PPD unless --ppd
  bool ppdGiven = false;               // --ppd, --printer-id or --device-uri was given
  std::optional<std::string> printer;  // --printer: a CUPS queue
  std::string printerId = kDefaultPrinterId;
  std::optional<std::string> deviceURI;
  std::optional<std::string> settingsFile;
  std::optional<std::string> fileToPrint;
};

// The example PPD: the source tree's beside a build tree's pde-host, else
// the installed one (install_layout.h).
std::string examplePPDPath();
// The bundle beside pde-host, else the installed one.
std::string defaultBundlePath();

// Parses argv[1..]; answers false with a message in *error for an unknown
// option, a missing value or a missing or unknown mode (options unchanged
// beyond what was parsed). --help (or -h) anywhere before the mode answers
// true with options->help set, whatever else the line holds.
bool parseCommandLine(int argc, const char* const* argv, HostOptions* options, std::string* error);

// The usage text: on standard output for --help, on standard error for a
// command-line error.
// The steps close it, one form per line.
std::string usageText();

}  // namespace ZR_NS::host
