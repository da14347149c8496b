// What a start of pde-host weighs: the dialog's first paint on a queue of a
// private scheduler against Qt's own print dialog on the same queue, and the
// peak memory of `run view` against the same run with the Qt Designer
// plug-in mapped that the layout loader used to load (and with it Qt Quick
// and QML).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/cups_scheduler.h"
#include "support/run_benchmarks.h"
#include "support/test_env.h"

namespace zt = ZR_NS::test;

namespace {

constexpr const char* kQueue = "ZR450";
constexpr const char* kKeepingDevice = "file:/dev/null";
// Qt's painting log names the first flush of a window's pixels to the
// screen; both programs write it the same way.
constexpr const char* kPaintingLog = "QT_LOGGING_RULES=qt.widgets.painting=true";
constexpr const char* kFirstFlush = "Flushing QRegion";
constexpr const char* kDesignerPlugIn =
    "/usr/lib/x86_64-linux-gnu/qt6/plugins/designer/libqquickwidget.so";
constexpr int kGiveUpMs = 20000;

enum Peer { kOurs = 0, kTheirs = 1 };

struct Setup {
  zt::CupsScheduler scheduler;
  std::vector<std::string> env;
  std::string error;
};

const Setup& setup() {
  static Setup* const s = [] {
    auto* r = new Setup;
    std::string why;
    if (!r->scheduler.start(&why) ||
        !r->scheduler.addQueue(kQueue, zt::sourcePath("examples/ZR450-9.ppd"), kKeepingDevice,
                               &why)) {
      r->error = "no private scheduler: " + why;
      return r;
    }
    // One runtime folder for both, so neither makes or misses one.
    const std::string runtime = zt::makeTempDir("runtime");
    ::chmod(runtime.c_str(), 0700);
    const std::string home = zt::useThrowawayHome();
    r->env = r->scheduler.clientEnvironment();
    for (const std::string& e : {"HOME=" + home, "ZR450_HOME=" + home, "XDG_RUNTIME_DIR=" + runtime,
                                 std::string("QT_QPA_PLATFORM=offscreen")}) {
      r->env.push_back(e);
    }
    return r;
  }();
  return *s;
}

struct Outcome {
  double seconds = -1;  // to the first flush, or to the end
  long peakKiB = 0;
  std::string error;
};

// Runs argv with env added; with untilFirstFlush, until the painting log
// names the first flush (then it is killed), else to its end.
Outcome run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            bool untilFirstFlush) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int errPipe[2];
  Outcome o;
  if (pipe2(errPipe, O_CLOEXEC) != 0) return {-1, 0, "no pipe"};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(errPipe[1]);
  std::string err;
  bool flushed = false;
  pollfd p{errPipe[0], POLLIN, 0};
  while (!flushed && poll(&p, 1, kGiveUpMs) > 0) {
    char buf[65536];
    const ssize_t n = read(errPipe[0], buf, sizeof buf);
    if (n <= 0) break;
    err.append(buf, size_t(n));
    flushed = untilFirstFlush && err.find(kFirstFlush) != std::string::npos;
  }
  const auto end = std::chrono::steady_clock::now();
  if (untilFirstFlush) kill(pid, SIGKILL);
  close(errPipe[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  o.seconds = std::chrono::duration<double>(end - start).count();
  o.peakKiB = usage.ru_maxrss;
  if (untilFirstFlush ? !flushed : !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    o.error = argv[0] + std::string(" did not get there: ") + err.substr(0, 400);
  }
  return o;
}

void BM_DialogFirstPaint(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  const std::vector<std::string> argv =
      state.range(0) == kOurs
          ? std::vector<std::string>{zt::pdeHostPath(), "--bundle", zt::bundlePath(),
                                     "--printer",       kQueue,     "dialog"}
          : std::vector<std::string>{ZR_BENCH_PRINT_DIALOG_PEER, kQueue};
  std::vector<std::string> env = s.env;
  env.emplace_back(kPaintingLog);
  for (auto _ : state) {
    const Outcome o = run(argv, env, true);
    if (!o.error.empty()) return state.SkipWithError(o.error.c_str());
    state.SetIterationTime(o.seconds);
  }
}
BENCHMARK(BM_DialogFirstPaint)
    ->ArgName("qtPrintDialog")
    ->Arg(kOurs)
    ->Arg(kTheirs)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_ViewPeakMemory(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  std::vector<std::string> env = s.env;
  if (state.range(0) == kTheirs) {
    if (access(kDesignerPlugIn, R_OK) != 0) {
      return state.SkipWithError("Qt Designer's Qt Quick plug-in is not installed");
    }
    env.push_back(std::string("LD_PRELOAD=") + kDesignerPlugIn);
  }
  long peak = 0;
  for (auto _ : state) {
    const Outcome o =
        run({zt::pdeHostPath(), "--bundle", zt::bundlePath(), "run", "view"}, env, false);
    if (!o.error.empty()) return state.SkipWithError(o.error.c_str());
    peak = std::max(peak, o.peakKiB);
  }
  state.counters["peakKiB"] = static_cast<double>(peak);
}
BENCHMARK(BM_ViewPeakMemory)
    ->ArgName("designerPlugIn")
    ->Arg(kOurs)
    ->Arg(kTheirs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  return bench::runBenchmarks(argc, argv);
}
