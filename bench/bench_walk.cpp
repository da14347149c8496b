// The profile walk of a 500-row table (3000 variables): in process, and as
// the dialog's whole discovery (`pde-host run view` on an LPD printer, less
// the same on a USB printer, which is not walked) on loopback, one LAN hop
// away (a relay holds each answer 1 ms) and for a printer that does not
// answer; beside the library's own walk command on the same agent and table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "profile_store/mib_walk.h"
#include "support/printer_case_home.h"
#include "support/run_benchmarks.h"
#include "support/silent_port.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"
#include "support/udp_relay.h"

namespace zt = ZR_NS::test;

namespace {

constexpr char kRoot[] = ".1.3.6.1.4.1.99999.1.1.1.1.6.13.1.1";
constexpr char kSnmpwalk[] = "/usr/bin/snmpwalk";
constexpr int kRows = 500;
constexpr auto kLanHop = std::chrono::milliseconds(1);

// The table's taken columns only: 6 variables a row.
std::vector<std::string> tableOverrides() {
  std::vector<std::string> lines;
  for (const std::string& line : zt::profileTableLines(zt::sampleProfileRows(kRows))) {
    if (line.find(std::string(zt::kAgentProfileEntry) + ".6.") != 0) lines.push_back(line);
  }
  return zt::asOverrides(lines);
}

zt::SnmpAgent& tableAgent() {
  static zt::SnmpAgent agent;
  if (!agent.running()) {
    zt::SnmpAgent::Options options;
    options.view = ".1.3.6.1.4.1.99999";
    options.overrides = tableOverrides();
    agent.start(options);
  }
  return agent;
}

// The agent one LAN hop away.
zt::UdpRelay& lanRelay() {
  static zt::UdpRelay relay;
  if (relay.port() == 0) relay.start({zt::SnmpAgent::port(), kLanHop, {}});
  return relay;
}

int32_t walkOnce(const std::string& host) {
  std::vector<std::string> args = {"snmpwalk", "-Os", "-c", zt::kAgentCommunity,
                                   "-v",       "1",   host, kRoot};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ZR_NS::mib_walk(int(argv.size()), argv.data());
}

// Argument: 1 asks one variable per request.
void BM_WalkInProcess(benchmark::State& state) {
  if (!tableAgent().running()) return state.SkipWithError("snmpd did not start");
  netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, ZR_NS::kWalkOneVariablePerRequest,
                         int(state.range(0)));
  int64_t variables = 0;
  for (auto _ : state) {
    const int32_t before = ZR_NS::numprinted;
    if (walkOnce(zt::SnmpAgent::address()) != 0) return state.SkipWithError("walk failed");
    variables += ZR_NS::numprinted - before;
  }
  netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, ZR_NS::kWalkOneVariablePerRequest, 0);
  state.counters["variables"] = benchmark::Counter(double(variables) / double(state.iterations()));
}
BENCHMARK(BM_WalkInProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SnmpwalkCommand(benchmark::State& state) {
  if (!tableAgent().running()) return state.SkipWithError("snmpd did not start");
  for (auto _ : state) {
    const zt::RunResult r = zt::runProgram(
        {kSnmpwalk, "-v", "1", "-c", zt::kAgentCommunity, "-On", zt::SnmpAgent::address(), kRoot});
    if (r.status != 0) return state.SkipWithError("snmpwalk failed");
    benchmark::DoNotOptimize(r.out.size());
  }
}
BENCHMARK(BM_SnmpwalkCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

enum Printer { kUsb, kLoopback, kLanHopAway, kSilent };

// The case's home and SNMP configuration; snmpwalk.conf holds the walk
// settings.
std::string configFolderFor(int port, bool oneVariable) {
  const std::string dir = bench::printerCaseHome("snmp-bench", port);
  if (oneVariable) zt::writeFile(dir + "/snmpwalk.conf", "oneVariablePerRequest yes\n");
  return dir;
}

// The dialog's view request, discovery included, as a whole process.
// Arguments: the printer, and 1 to ask one variable per request.
void BM_Discovery(benchmark::State& state) {
  if (!tableAgent().running()) return state.SkipWithError("snmpd did not start");
  std::string uri = "lpd://127.0.0.1/q";
  int port = zt::SnmpAgent::port();
  switch (state.range(0)) {
    case kUsb:
      uri = "usb://ZR/ZR450-9";
      break;
    case kLanHopAway:
      port = lanRelay().port();
      break;
    case kSilent:
      port = bench::silentPort().port();
      break;
  }
  if (port <= 0) return state.SkipWithError("no port");
  static std::string folders[8];
  const bool oneVariable = state.range(1) != 0;
  std::string& folder = folders[state.range(0) * 2 + (oneVariable ? 1 : 0)];
  if (folder.empty()) folder = configFolderFor(port, oneVariable);
  const std::string config = "SNMPCONFPATH=" + folder;
  // Each case keeps its own profile list file, as one printer's dialogs do:
  // shared, the random interleaving would have the silent printer's merge
  // undo what the answering printer's walk had just found, every run.
  const std::string home = "ZR450_HOME=" + folder;
  for (auto _ : state) {
    const zt::RunResult r = zt::runProgram(
        {zt::pdeHostPath(), "--bundle", zt::bundlePath(), "--device-uri", uri, "run", "view"},
        {config, home, "QT_QPA_PLATFORM=offscreen"});
    if (r.status != 0) return state.SkipWithError(("pde-host failed: " + r.err).c_str());
  }
}
BENCHMARK(BM_Discovery)
    ->ArgNames({"printer", "oneVariable"})
    ->Args({kUsb, 0})
    ->Args({kLoopback, 0})
    ->Args({kLoopback, 1})
    ->Args({kLanHopAway, 0})
    ->Args({kLanHopAway, 1})
    ->Args({kSilent, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  zt::SnmpAgent::port();
  const int status = bench::runBenchmarks(argc, argv);
  lanRelay().stop();
  tableAgent().stop();
  return status;
}
