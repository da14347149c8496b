// The profile walk of a 500-row table (3000 variables) in process, beside
// the library's own walk command on the same agent and table, and the wait
// on a printer that does not answer.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "profile_store/mib_walk.h"
#include "support/run_benchmarks.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace zt = ZR_NS::test;

namespace {

constexpr char kRoot[] = ".1.3.6.1.4.1.99999.1.1.1.1.6.13.1.1";
constexpr char kSnmpwalk[] = "/usr/bin/snmpwalk";
constexpr int kRows = 500;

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

int32_t walkOnce(const std::string& host) {
  std::vector<std::string> args = {"snmpwalk", "-Os", "-c", zt::kAgentCommunity,
                                   "-v",       "1",   host, kRoot};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ZR_NS::mib_walk(int(argv.size()), argv.data());
}

void BM_WalkInProcess(benchmark::State& state) {
  if (!tableAgent().running()) return state.SkipWithError("snmpd did not start");
  int64_t variables = 0;
  for (auto _ : state) {
    const int32_t before = ZR_NS::numprinted;
    if (walkOnce(zt::SnmpAgent::address()) != 0) return state.SkipWithError("walk failed");
    variables += ZR_NS::numprinted - before;
  }
  state.counters["variables"] = benchmark::Counter(double(variables) / double(state.iterations()));
}
BENCHMARK(BM_WalkInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// A port that receives and never answers.
void BM_SilentPrinter(benchmark::State& state) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (fd >= 0) close(fd);
    return state.SkipWithError("no socket");
  }
  const std::string host = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  for (auto _ : state) benchmark::DoNotOptimize(walkOnce(host));
  close(fd);
}
BENCHMARK(BM_SilentPrinter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  zt::SnmpAgent::port();
  const int status = bench::runBenchmarks(argc, argv);
  tableAgent().stop();
  return status;
}
