// The print preview in the dialog window, in process on real widgets: the
// time from a colour control's change to the new picture on screen, against
// drawing the page anew; and the window's first paint with its page shown
// for a file of 500 pages against one of 1 page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "host/cups/printer_choices.h"
#include "host/host_options.h"
#include "host/plugin_loader.h"
#include "host/script/user_input.h"
#include "host/window/dialog_window.h"
#include "host/window/preview_source.h"
#include "platform/ui/widgets.h"
#include "support/run_benchmarks.h"
#include "support/sample_pdf.h"
#include "support/test_env.h"

namespace host = ZR_NS::host;
namespace platform = ZR_NS::platform;
namespace zt = ZR_NS::test;

namespace {

constexpr int kWaitMs = 30000;

host::LoadedPlugin* plugin() {
  static std::unique_ptr<host::LoadedPlugin> loaded = [] {
    std::string error;
    return host::LoadedPlugin::load(zt::bundlePath(), &error);
  }();
  return loaded.get();
}

// The dialog as `pde-host --file FILE dialog` opens it, on the example PPD.
struct Dialog {
  explicit Dialog(const std::string& file) : panels(plugin(), &settings) {
    std::vector<const char*> argv{"pde-host", "--file", file.c_str(), "dialog"};
    host::HostOptions options;
    std::string error;
    std::vector<host::PrinterChoice> printers;
    size_t preselected = 0;
    if (!host::parseCommandLine(int(argv.size()), argv.data(), &options, &error) ||
        !host::printerChoices(options, host::SchedulerQueues{}, &printers, &preselected, &error)) {
      return;
    }
    window =
        std::make_unique<host::DialogWindow>(&panels, printers, preselected, options.fileToPrint);
    ok = window->start(&error);
  }
  ~Dialog() {
    panels.close();
    window.reset();
  }
  platform::PrintSettings settings;
  host::PanelHost panels;
  std::unique_ptr<host::DialogWindow> window;
  bool ok = false;
};

std::string pdfOfPages(int pages) {
  const std::string path = zt::makeTempDir("bench-preview") + "/pages.pdf";
  zt::writeFile(path, zt::manyPagePdf(pages));
  return path;
}

// A click on Economy Mode until the preview shows the picture it gives.
void BM_PreviewAfterControlChange(benchmark::State& state) {
  Dialog dialog(zt::sourcePath("examples/color-test-page.pdf"));
  if (!dialog.ok) return state.SkipWithError("the dialog did not open");
  dialog.window->show();
  host::PreviewWidget* preview = dialog.window->preview();
  preview->waitForPicture(kWaitMs);
  auto* economy = dialog.window->findChild<QCheckBox*>("check_EconomyPrint");
  auto* picture = preview->findChild<QLabel*>("preview_picture");
  if (!economy || !picture || preview->picture().isNull()) {
    return state.SkipWithError("no preview picture");
  }
  int checked = 0;
  std::string error;
  for (auto _ : state) {
    const qint64 before = preview->picture().cacheKey();
    checked = 1 - checked;
    host::userSetCheck(economy, checked, &error);
    QElapsedTimer waited;
    waited.start();
    while (preview->picture().cacheKey() == before) {
      if (waited.elapsed() > kWaitMs) return state.SkipWithError("the picture did not change");
      QApplication::processEvents();
    }
    picture->repaint();
  }
}
BENCHMARK(BM_PreviewAfterControlChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a change would cost if the page were drawn anew each time (the A4
// sheet's page box at the default size).
void BM_PreviewPageDrawnAnew(benchmark::State& state) {
  const std::string file = zt::sourcePath("examples/color-test-page.pdf");
  for (auto _ : state) {
    host::PreviewSource source;
    benchmark::DoNotOptimize(source.render(file, 1, QSize(235, 340)));
  }
}
BENCHMARK(BM_PreviewPageDrawnAnew)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the window's making to its first paint (waitForPage 0), or to its
// preview's page shown (1); the window's end is not timed.
void BM_DialogOpens(benchmark::State& state) {
  const std::string file = pdfOfPages(int(state.range(0)));
  const bool waitForPage = state.range(1) != 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    Dialog dialog(file);
    if (!dialog.ok) return state.SkipWithError("the dialog did not open");
    dialog.window->show();
    if (waitForPage) dialog.window->preview()->waitForPicture(kWaitMs);
    dialog.window->repaint();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    if (waitForPage && dialog.window->preview()->picture().isNull()) {
      return state.SkipWithError("no picture");
    }
  }
}
BENCHMARK(BM_DialogOpens)
    ->ArgNames({"pages", "waitForPage"})
    ->ArgsProduct({{1, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  platform::ensureApplication();
  return bench::runBenchmarks(argc, argv);
}
