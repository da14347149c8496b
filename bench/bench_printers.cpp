// The scheduler's queues, at 1 and at 500, on private schedulers the
// program starts and stops: `pde-host printers` against `lpstat -p` on the
// same scheduler, and the dialog's first paint, in process as pde-host's
// dialog builds it, at 500 queues against 1.
#include <benchmark/benchmark.h>
#include <cups/cups.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <chrono>
#include <map>
#include <memory>
#include <string>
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
constexpr int kCounts[] = {1, 500};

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
  for (int i = 0; i < queues; ++i) {
    const std::string ppd =
        i % 2 == 0 ? "examples/ZR450-9.ppd" : "tests/fixtures/host/other_model.ppd";
    if (!s->addQueue("Q" + std::to_string(i), zt::sourcePath(ppd), "file:/dev/null", &why)) {
      fprintf(stderr, "no queue: %s\n", why.c_str());
      std::exit(1);
    }
  }
  s->makeDefault("Q0", &why);
  return s.get();
}

void BM_PrintersCommand(benchmark::State& state) {
  zt::CupsScheduler* scheduler = schedulerWith(int(state.range(0)));
  for (auto _ : state) {
    const zt::RunResult r =
        zt::runProgram({zt::pdeHostPath(), "printers"}, scheduler->clientEnvironment());
    if (r.status != 0) state.SkipWithError(r.err.c_str());
  }
}
BENCHMARK(BM_PrintersCommand)
    ->ArgName("queues")
    ->Arg(kCounts[0])
    ->Arg(kCounts[1])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LpstatCommand(benchmark::State& state) {
  zt::CupsScheduler* scheduler = schedulerWith(int(state.range(0)));
  for (auto _ : state) {
    const zt::RunResult r = zt::runProgram({kLpstatPath, "-p"}, scheduler->clientEnvironment());
    if (r.status != 0) state.SkipWithError(r.err.c_str());
  }
}
BENCHMARK(BM_LpstatCommand)
    ->ArgName("queues")
    ->Arg(kCounts[0])
    ->Arg(kCounts[1])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

// From asking the scheduler to the first paint of the window, as
// `pde-host dialog` goes: the plug-in is loaded once before.
void BM_DialogFirstPaint(benchmark::State& state) {
  zt::CupsScheduler* scheduler = schedulerWith(int(state.range(0)));
  platform::ensureApplication();
  std::string error;
  static std::unique_ptr<host::LoadedPlugin> plugin =
      host::LoadedPlugin::load(zt::bundlePath(), &error);
  if (!plugin) {
    state.SkipWithError(error.c_str());
    return;
  }
  cupsSetServer(scheduler->server().c_str());
  const char* argv[] = {"pde-host", "dialog"};
  host::HostOptions options;
  host::parseCommandLine(2, argv, &options, &error);
  for (auto _ : state) {
    platform::PrintSettings settings;
    host::PanelHost panels(plugin.get(), &settings);
    QElapsedTimer clock;
    clock.start();
    // The window is built while the scheduler answers and the open
    // printer's PPD, options and capabilities come, as the program goes.
    host::FirstSchedulerAnswers first(options, host::currentSchedulerAddress());
    auto window = std::make_unique<host::DialogWindow>(&panels, std::nullopt);
    const host::SchedulerQueues& asked = first.answers();
    std::vector<host::PrinterChoice> printers;
    size_t preselected = 0;
    if (!host::printerChoices(options, asked, &printers, &preselected, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    panels.adoptPrefetch(first.takePrefetch());
    window->setPrinters(std::move(printers), preselected);
    QEventLoop painted;
    FirstPaint watch(&painted);
    window->installEventFilter(&watch);
    if (!window->start(&error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    window->show();
    if (!asked.complete) window->lookForPrinters(asked.where);
    painted.exec();
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    window->removeEventFilter(&watch);
    // The list is in before the next round, so that rounds do not overlap.
    window->waitForPrinterList();
    panels.close();
  }
  cupsSetServer(nullptr);
}
BENCHMARK(BM_DialogFirstPaint)
    ->ArgName("queues")
    ->Arg(kCounts[0])
    ->Arg(kCounts[1])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  return bench::runBenchmarks(argc, argv);
}
