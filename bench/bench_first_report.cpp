// How soon a script's first report comes, and the dialog's window is shown,
// while the printer is being asked for its profiles: `pde-host run view
// state` from its start to the first line on its standard output, and
// `pde-host dialog` to the first flush of its window's pixels, for a printer
// that does not answer, one that answers every request 200 ms late, and a
// USB printer, which is not asked. The script's whole run (it waits for the
// merge before it ends) is kept as a counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/printer_case_home.h"
#include "support/run_benchmarks.h"
#include "support/silent_port.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"
#include "support/udp_relay.h"

extern char** environ;

namespace zt = ZR_NS::test;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLateAnswer = std::chrono::milliseconds(200);
constexpr int kRows = 4;

enum Printer { kUsb, kSilent, kLate };

zt::SnmpAgent& smallTableAgent() {
  static zt::SnmpAgent agent;
  if (!agent.running()) {
    zt::SnmpAgent::Options options;
    options.view = ".1.3.6.1.4.1.99999";
    options.overrides = zt::asOverrides(zt::profileTableLines(zt::sampleProfileRows(kRows)));
    agent.start(options);
  }
  return agent;
}

zt::UdpRelay& lateRelay() {
  static zt::UdpRelay relay;
  if (relay.port() == 0) relay.start({zt::SnmpAgent::port(), kLateAnswer, {}, 0});
  return relay;
}

struct Timings {
  double firstLine = 0;  // seconds to the first line on standard output
  double whole = 0;      // seconds to the process's end
  bool ok = false;
};

// What a run waits for: a session's arguments after the printer, the stream
// to watch, the text that marks the moment, and whether the process is
// ended there (a dialog waits for its user).
struct Watch {
  std::vector<std::string> session;
  int stream;
  const char* marker;
  bool endAtMarker;
  std::vector<std::string> env;
};

// Qt's painting log names the first flush of the window's pixels; without a
// scheduler the dialog offers the command line's printer.
const Watch kScriptReport = {{"run", "view", "state"}, STDOUT_FILENO, "\n", false, {}};
const Watch kDialogShown = {
    {"dialog"},
    STDERR_FILENO,
    "Flushing QRegion",
    true,
    {"QT_LOGGING_RULES=qt.widgets.painting=true", "CUPS_SERVER=127.0.0.1:1"}};

Timings runOnce(const std::string& uri, const std::string& folder, const Watch& watch) {
  Timings t;
  int out[2];
  if (pipe(out) != 0) return t;
  std::vector<std::string> args = {zt::pdeHostPath(), "--bundle", zt::bundlePath(), "--device-uri",
                                   uri};
  args.insert(args.end(), watch.session.begin(), watch.session.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"SNMPCONFPATH=" + folder, "ZR450_HOME=" + folder,
                                  "HOME=" + folder, "QT_QPA_PLATFORM=offscreen"};
  env.insert(env.end(), watch.env.begin(), watch.env.end());
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& ours : env) {
      replaced =
          replaced || entry.compare(0, entry.find('=') + 1, ours, 0, ours.find('=') + 1) == 0;
    }
    if (!replaced) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const int other = watch.stream == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], watch.stream);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, other, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return t;
  }
  char buffer[65536];
  std::string seen;
  bool marked = false;
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    if (marked) continue;
    seen.append(buffer, size_t(n));
    if (seen.find(watch.marker) == std::string::npos) continue;
    marked = true;
    t.firstLine = std::chrono::duration<double>(Clock::now() - start).count();
    if (watch.endAtMarker) kill(pid, SIGKILL);
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  t.whole = std::chrono::duration<double>(Clock::now() - start).count();
  t.ok = marked && (watch.endAtMarker || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
  return t;
}

int agentPort() {
  return zt::SnmpAgent::port();
}
int silentPrinterPort() {
  return bench::silentPort().port();
}
int latePrinterPort() {
  return lateRelay().port();
}

// The printers by the benchmark's argument: URI, and the SNMP port that
// stands for the printer.
struct PrinterCase {
  const char* uri;
  int (*port)();
};
constexpr PrinterCase kPrinterCases[] = {
    {"usb://ZR/ZR450-9", agentPort},
    {"lpd://127.0.0.1/q", silentPrinterPort},
    {"lpd://127.0.0.1/q", latePrinterPort},
};

// Arguments: the printer, an index of kPrinterCases, and 0 for the script's
// first report, 1 for the dialog's window shown.
void BM_FirstReport(benchmark::State& state) {
  if (!smallTableAgent().running()) return state.SkipWithError("snmpd did not start");
  const PrinterCase& printer = kPrinterCases[state.range(0)];
  const Watch& watch = state.range(1) ? kDialogShown : kScriptReport;
  const int port = printer.port();
  if (port <= 0) return state.SkipWithError("no port");
  static std::string folders[std::size(kPrinterCases)];
  std::string& folder = folders[state.range(0)];
  if (folder.empty()) folder = bench::printerCaseHome("first-report", port);
  double whole = 0;
  for (auto _ : state) {
    const Timings t = runOnce(printer.uri, folder, watch);
    if (!t.ok) return state.SkipWithError("pde-host failed");
    state.SetIterationTime(t.firstLine);
    whole += t.whole;
  }
  if (!watch.endAtMarker) {
    state.counters["whole_ms"] = benchmark::Counter(whole * 1e3 / double(state.iterations()));
  }
}
BENCHMARK(BM_FirstReport)
    ->ArgNames({"printer", "dialog"})
    ->ArgsProduct({{kUsb, kSilent, kLate}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  zt::SnmpAgent::port();
  const int status = bench::runBenchmarks(argc, argv);
  lateRelay().stop();
  smallTableAgent().stop();
  return status;
}
