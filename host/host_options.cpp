/*
 * Turns the command line into HostOptions by way of two tables, one of options and one of modes.
 * Defaults are filled in first, then come the options, then one mode, then the steps for the modes
 * that take them. Parsing stops at the first error with a message, and the options may then be
 * partly filled.
 */
#include "host/host_options.h"

#include <string_view>

#include "host/install_layout.h"
#include "host/script/step_forms.h"
#include "platform/os/utf8_text.h"

namespace ZR_NS::host {

namespace {

// Each option takes one value.
struct OptionRow {
  std::string_view name;
  // The table's lambdas capture nothing, so they convert to plain function pointers and the table
  // can be constexpr.
  void (*apply)(HostOptions* options, std::string value);
};

constexpr OptionRow kOptionTable[] = {
    {"--bundle", [](HostOptions* o, std::string v) { o->bundle = std::move(v); }},
    {"--ppd",
     [](HostOptions* o, std::string v) {
       o->ppd = std::move(v);
       // Set by --printer-id and --device-uri as well: any one of the three counts as the printer
       // being described by hand.
       o->ppdGiven = true;
     }},
    {"--printer", [](HostOptions* o, std::string v) { o->printer = std::move(v); }},
    {"--printer-id",
     [](HostOptions* o, std::string v) {
       o->printerId = std::move(v);
       o->ppdGiven = true;
     }},
    {"--device-uri",
     [](HostOptions* o, std::string v) {
       o->deviceURI = std::move(v);
       o->ppdGiven = true;
     }},
    {"--settings", [](HostOptions* o, std::string v) { o->settingsFile = std::move(v); }},
    {"--file", [](HostOptions* o, std::string v) { o->fileToPrint = std::move(v); }},
};

struct ModeRow {
  std::string_view name;
  Mode mode;
};

constexpr ModeRow kModeTable[] = {
    {"dialog", Mode::Dialog},
    {"run", Mode::Run},
    {"demo", Mode::Demo},
    {"printers", Mode::Printers},
};

constexpr std::string_view kHelpOptions[] = {"--help", "-h"};

bool isHelpOption(std::string_view arg) {
  for (std::string_view help : kHelpOptions) {
    if (arg == help) return true;
  }
  return false;
}

// Matches the whole name, so a form like --file=a.pdf is unknown. Null when there is no such row.
const OptionRow* findOption(std::string_view name) {
  for (const auto& row : kOptionTable) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

std::string examplePPDPath() {
  return installLayout().examplePPD;
}

std::string defaultBundlePath() {
  return installLayout().bundle;
}

std::string usageText() {
  return std::string(
             "usage: pde-host [OPTIONS] dialog [STEP...] | run STEP... | demo | printers\n"
             "  dialog [STEP...]  the print dialog in a window (steps: run in it, then Cancel)\n"
             "  run STEP...       a scripted session, no display needed\n"
             "  demo              the main job on the shipped example printer\n"
             "  printers          the scheduler's printers as one JSON document\n"
             "  --bundle DIR      the plug-in bundle (default: the one beside pde-host, else the "
             "installed one)\n"
             "  --ppd FILE        the printer's PPD (default: the example printer's, ZR450-9.ppd)\n"
             "  --printer NAME    a CUPS queue: its PPD, id and device URI from CUPS\n"
             "  --printer-id ID   the current printer's identifier (default ZR450-9)\n"
             "  --device-uri URI  the current printer's device URI (default: none)\n"
             "  --settings FILE   print settings (XML property list), read and written back\n"
             "  --file FILE       the file to print (dialog)\n"
             "  --help            this text\n"
             "steps (run, dialog):\n") +
         stepUsages();
}

// Options count only before the mode: "demo --file a.pdf" is refused for the unexpected --file,
// while after run or dialog such words are kept as steps, which are not checked here.
bool parseCommandLine(int argc, const char* const* argv, HostOptions* options, std::string* error) {
  options->bundle = defaultBundlePath();
  options->ppd = examplePPDPath();
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Tested before the "--" check, which -h would not pass and so would be taken for a mode.
    if (isHelpOption(arg)) {
      options->help = true;
      // Succeeds without a mode, so a caller has to look at help before mode.
      return true;
    }
    if (!arg.starts_with("--")) break;
    const OptionRow* row = findOption(arg);
    if (!row) {
      *error = "unknown option " + std::string(arg);
      return false;
    }
    if (i + 1 >= argc) {
      *error = "option " + std::string(arg) + " needs a value";
      return false;
    }
    // Takes the next word whatever it looks like, so "--file --help" names a file called --help. A
    // repeated option replaces the earlier value.
    row->apply(options, argv[++i]);
  }
  if (i >= argc) {
    *error = "no mode given (dialog, run, demo or printers)";
    return false;
  }
  // The increment leaves i at the first word after the mode, where the steps begin.
  const std::string_view modeName = argv[i++];
  const ModeRow* mode = nullptr;
  for (const auto& row : kModeTable) {
    if (row.name == modeName) mode = &row;
  }
  if (!mode) {
    *error = "unknown mode " + std::string(modeName);
    return false;
  }
  options->mode = mode->mode;
  // run takes steps; so does dialog, which runs them in its window.
  const bool takesSteps = options->mode == Mode::Run || options->mode == Mode::Dialog;
  if (!takesSteps && i < argc) {
    *error = "unexpected argument " + std::string(argv[i]) + " after " + std::string(modeName);
    return false;
  }
  for (; i < argc; ++i) options->steps.emplace_back(argv[i]);
  // The id travels into JSON reports and the XML settings file as text.
  if (!platform::isValidUtf8(options->printerId)) {
    *error = "the printer id given with --printer-id is not UTF-8 text";
    return false;
  }
  return true;
}

}  // namespace ZR_NS::host
