// The scheduler's queues, at 1 to 5000, on private schedulers the program
// starts and stops: `pde-host printers` (with what it remembered of the
// queues from a call before, and with nothing remembered) against
// `lpstat -p -d` on the same scheduler, each with the scheduler's own CPU
// time per call; and the dialog's first paint, in process as pde-host's
// dialog builds it, at 500 queues against 1.
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/cups/printer_choices.h"
#include "host/first_scheduler_answers.h"
#include "host/host_options.h"
#include "host/panel_host.h"
#include "host/plugin_loader.h"
#include "host/window/dialog_window.h"
#include "platform/ui/widgets.h"
#include "support/cups_scheduler.h"
#include "support/run_benchmarks.h"
#include "support/test_env.h"

namespace host = ZR_NS::host;
namespace platform = ZR_NS::platform;
namespace zt = ZR_NS::test;

namespace {

constexpr const char* kLpstatPath = "/usr/bin/lpstat";
constexpr int kCounts[] = {1, 500, 1000, 5000};
// lpadmin calls at once while the queues are made.
constexpr int kParallelAdmins = 4;

// Another build of pde-host (ZR_BENCH_PDE_HOST_BEFORE, for figures before
// and after a change), measured as BM_PrintersCommandBefore beside the
// build's, interleaved with it; "" when not given.
std::string otherPdeHost() {
  const char* other = std::getenv("ZR_BENCH_PDE_HOST_BEFORE");
  return other ? other : "";
}

// A scheduler with that many queues, every other one a ZR450-9 (the first,
// the default, is one).
zt::CupsScheduler* schedulerWith(int queues) {
  static std::map<int, std::unique_ptr<zt::CupsScheduler>> started;
  auto& s = started[queues];
  if (s) return s.get();
  s = std::make_unique<zt::CupsScheduler>();
  std::string why;
  if (!s->start(&why)) {
    fprintf(stderr, "no private scheduler: %s\n", why.c_str());
    std::exit(1);
  }
  // lpadmin -p Q<i> for each, a few at a time.
  const std::string script =
      "seq 0 $(($1 - 1)) | xargs -P " + std::to_string(kParallelAdmins) +
      " -I{} sh -c 'if [ $(({} % 2)) = 0 ]; then p=\"$1\"; else p=\"$2\"; fi; "
      "exec lpadmin -h \"$3\" -p Q{} -E -v file:/dev/null -P \"$p\"' sh \"$2\" \"$3\" \"$4\"";
  const zt::RunResult r =
      zt::runProgram({"/bin/sh", "-c", script, "sh", std::to_string(queues),
                      zt::sourcePath("examples/ZR450-9.ppd"),
                      zt::sourcePath("tests/fixtures/host/other_model.ppd"), s->server()},
                     s->clientEnvironment());
  if (r.status != 0) {
    fprintf(stderr, "no queues: %s\n", r.err.c_str());
    std::exit(1);
  }
  s->makeDefault("Q0", &why);
  return s.get();
}

// The scheduler's CPU time so far (user and system), in ms, from
// /proc/PID/stat.
double schedulerCpuMs(const zt::CupsScheduler& scheduler) {
  std::ifstream in("/proc/" + std::to_string(scheduler.pid()) + "/stat");
  std::string line;
  std::getline(in, line);
  // The fields after the command's name, which ends at the last ')'.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) {
      stime = std::atoll(field.c_str());
      break;
    }
  }
  return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Runs the program once per iteration, timed, with the scheduler's CPU time
// per call as the counter schedulerMs; before each, prepare (untimed).
void runCalls(benchmark::State& state, zt::CupsScheduler* scheduler,
              const std::vector<std::string>& argv, std::vector<std::string> env,
              const std::function<void(std::vector<std::string>*)>& prepare) {
  double cpu = 0;
  for (auto _ : state) {
    std::vector<std::string> callEnv = env;
    if (prepare) prepare(&callEnv);
    const double before = schedulerCpuMs(*scheduler);
    const auto start = std::chrono::steady_clock::now();
    const zt::RunResult r = zt::runProgram(argv, callEnv);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu += schedulerCpuMs(*scheduler) - before;
    if (r.status != 0) state.SkipWithError(r.err.c_str());
  }
  state.counters["schedulerMs"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// printers with a cache of its own per queue count, filled by a call
// before the first timed one (cache:1), or emptied before each (cache:0).
void printersCommand(benchmark::State& state, const std::string& program) {
  const int queues = int(state.range(0));
  const bool warm = state.range(1) != 0;
  zt::CupsScheduler* scheduler = schedulerWith(queues);
  const std::string cache = zt::useThrowawayHome() + "/cache-" + std::to_string(queues) +
                            (warm ? "-warm-" : "-first-") +
                            std::to_string(std::hash<std::string>()(program));
  std::vector<std::string> env = scheduler->clientEnvironment();
  env.push_back("XDG_CACHE_HOME=" + cache);
  static std::map<std::string, bool> warmed;
  if (warm && !warmed[cache]) {
    // A second apart from the queues' last change, so that it is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    zt::runProgram({program, "printers"}, env);
    warmed[cache] = true;
  }
  runCalls(state, scheduler, {program, "printers"}, env, [&](std::vector<std::string>*) {
    if (!warm) std::filesystem::remove_all(cache);
  });
}

void BM_PrintersCommand(benchmark::State& state) {
  printersCommand(state, zt::pdeHostPath());
}
BENCHMARK(BM_PrintersCommand)
    ->ArgNames({"queues", "cache"})
    ->ArgsProduct({{kCounts[0], kCounts[1], kCounts[2], kCounts[3]}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_LpstatCommand(benchmark::State& state) {
  zt::CupsScheduler* scheduler = schedulerWith(int(state.range(0)));
  runCalls(state, scheduler, {kLpstatPath, "-p", "-d"}, scheduler->clientEnvironment(), nullptr);
}
BENCHMARK(BM_LpstatCommand)
    ->ArgName("queues")
    ->Arg(kCounts[0])
    ->Arg(kCounts[1])
    ->Arg(kCounts[2])
    ->Arg(kCounts[3])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Ends a loop at the window's first paint.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QEventLoop* loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) loop_->quit();
    return false;
  }

 private:
  QEventLoop* loop_;
};

// The plug-in, loaded once, as `pde-host dialog` has it before it asks.
host::LoadedPlugin* loadedPlugin(std::string* error) {
  static std::unique_ptr<host::LoadedPlugin> plugin =
      host::LoadedPlugin::load(zt::bundlePath(), error);
  return plugin.get();
}

// One opening of the dialog on the scheduler, from asking it to the first
// paint of the window, as `pde-host dialog` goes; in seconds, or below 0
// with the reason in *error.
double dialogFirstPaint(zt::CupsScheduler* scheduler, std::string* error) {
  host::LoadedPlugin* plugin = loadedPlugin(error);
  if (!plugin) return -1;
  cupsSetServer(scheduler->server().c_str());
  const char* argv[] = {"pde-host", "dialog"};
  host::HostOptions options;
  host::parseCommandLine(2, argv, &options, error);
  platform::PrintSettings settings;
  host::PanelHost panels(plugin, &settings);
  QElapsedTimer clock;
  clock.start();
  // The window is built while the scheduler answers and the open
  // printer's PPD, options and capabilities come, as the program goes.
  host::FirstSchedulerAnswers first(options, host::currentSchedulerAddress());
  auto window = std::make_unique<host::DialogWindow>(&panels, std::nullopt);
  const host::SchedulerQueues& asked = first.answers();
  std::vector<host::PrinterChoice> printers;
  size_t preselected = 0;
  double seconds = -1;
  if (host::printerChoices(options, asked, &printers, &preselected, error)) {
    panels.adoptPrefetch(first.takePrefetch());
    window->setPrinters(std::move(printers), preselected);
    QEventLoop painted;
    FirstPaint watch(&painted);
    window->installEventFilter(&watch);
    if (window->start(error)) {
      window->show();
      if (!asked.complete) window->lookForPrinters(asked.where);
      painted.exec();
      seconds = double(clock.nsecsElapsed()) / 1e9;
      // The list is in before the next round, so that rounds do not overlap.
      window->waitForPrinterList();
    }
    window->removeEventFilter(&watch);
  }
  panels.close();
  cupsSetServer(nullptr);
  return seconds;
}

void BM_DialogFirstPaint(benchmark::State& state) {
  zt::CupsScheduler* scheduler = schedulerWith(int(state.range(0)));
  platform::ensureApplication();
  std::string error;
  for (auto _ : state) {
    const double seconds = dialogFirstPaint(scheduler, &error);
    if (seconds < 0) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_DialogFirstPaint)
    ->ArgName("queues")
    ->Arg(kCounts[0])
    ->Arg(kCounts[1])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The same at 500 queues against 1 in pairs, one right after the other (in
// turns, which first), so that a busy moment of the machine falls on both
// sides of a pair: the counter ratio is the median of the pairs' ratios,
// oneQueueMs and manyQueuesMs the medians of each side.
void BM_DialogFirstPaintPaired(benchmark::State& state) {
  zt::CupsScheduler* one = schedulerWith(kCounts[0]);
  zt::CupsScheduler* many = schedulerWith(kCounts[1]);
  platform::ensureApplication();
  std::string error;
  std::vector<double> ratios, ones, manys;
  bool manyFirst = false;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (manyFirst) {
      b = dialogFirstPaint(many, &error);
      a = dialogFirstPaint(one, &error);
    } else {
      a = dialogFirstPaint(one, &error);
      b = dialogFirstPaint(many, &error);
    }
    manyFirst = !manyFirst;
    if (a <= 0 || b <= 0) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(a + b);
    ratios.push_back(b / a);
    ones.push_back(a * 1e3);
    manys.push_back(b * 1e3);
  }
  const auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  state.counters["ratio"] = median(ratios);
  state.counters["oneQueueMs"] = median(ones);
  state.counters["manyQueuesMs"] = median(manys);
}
BENCHMARK(BM_DialogFirstPaintPaired)
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  if (const std::string other = otherPdeHost(); !other.empty()) {
    benchmark::RegisterBenchmark(
        "BM_PrintersCommandBefore",
        [other](benchmark::State& state) { printersCommand(state, other); })
        ->ArgNames({"queues", "cache"})
        ->ArgsProduct({{kCounts[0], kCounts[1], kCounts[2], kCounts[3]}, {0, 1}})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
  }
  return bench::runBenchmarks(argc, argv);
}
