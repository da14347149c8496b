// pde-host: answers --help and `printers` itself, without the toolkit (a
// report on the scheduler's queues loads neither Qt nor the bundle), and
// hands every other mode to the window part, the program pde-host-ui
// beside it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "host/host_options.h"
#include "host/install_layout.h"
#include "host/script/output_channel.h"
#include "host/script/printers_report.h"

namespace {

namespace host = zr::host;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kWindowPartFile = "pde-host-ui";

int fail(const std::string& message) {
  std::cerr << "pde-host: " << message << std::endl;
  return kExitFailure;
}

// The window part: beside this program in the build tree, at its installed
// place relative to this program once installed.
std::string windowPartProgram() {
  const std::string folder = host::executableFolder();
  const std::string beside = folder + "/" + kWindowPartFile;
  if (access(beside.c_str(), X_OK) == 0) return beside;
  return folder + "/" + ZR_INSTALLED_WINDOW_PART;
}

// Becomes the window part, with the same arguments and process: its
// libraries load at its start as any program's do (a library loaded later
// would keep Qt's thread-local data where the sanitizers cannot follow).
int runWindowPart(char** argv) {
  const std::string program = windowPartProgram();
  execv(program.c_str(), argv);
  return fail("cannot start its window part " + program + ": " + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  host::HostOptions options;
  std::string error;
  if (!host::parseCommandLine(argc, argv, &options, &error)) {
    std::cerr << "pde-host: " << error << "\n" << host::usageText();
    return kExitUsage;
  }
  if (!options.help && options.mode != host::Mode::Printers) return runWindowPart(argv);
  // The window part keeps standard output for its reports itself.
  host::divertForeignStandardOutput();
  if (options.help) {
    std::cout << host::usageText();
  } else {
    std::string json;
    if (!host::printersReport(&json, &error)) return fail(error);
    std::cout << json << '\n';
  }
  // What was printed must have reached standard output.
  std::string reason;
  if (!host::reportsWritten(&reason)) return fail("cannot write the reports: " + reason);
  return 0;
}
