// pde-host: answers --help and `printers` itself, without the toolkit (a
// report on the scheduler's queues loads neither Qt nor the bundle), and
// hands every other mode to the window part, pde-host-ui.so beside it,
// which it loads only then.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>

#include "host_options.h"
#include "output_channel.h"
#include "printers_report.h"

namespace {

namespace host = zr::host;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kWindowPartFile = "pde-host-ui.so";
constexpr const char* kWindowPartEntry = "pdeHostWindowMain";

using WindowMain = int (*)(int, char**);

int fail(const std::string& message) {
  std::cerr << "pde-host: " << message << std::endl;
  return kExitFailure;
}

// The folder of this program, "" when the system does not say.
std::string programFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  const std::string program(path, size_t(n));
  return program.substr(0, program.rfind('/'));
}

int runWindowPart(int argc, char** argv) {
  const std::string library = programFolder() + "/" + kWindowPartFile;
  // Kept loaded for the life of the process: Qt does not come back out.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto entry = handle ? reinterpret_cast<WindowMain>(dlsym(handle, kWindowPartEntry)) : nullptr;
  if (!entry) {
    return fail("cannot load its window part " + library + ": " + dlerror());
  }
  return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  host::HostOptions options;
  std::string error;
  if (!host::parseCommandLine(argc, argv, &options, &error)) {
    std::cerr << "pde-host: " << error << "\n" << host::usageText();
    return kExitUsage;
  }
  if (!options.help && options.mode != host::Mode::Printers) return runWindowPart(argc, argv);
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
