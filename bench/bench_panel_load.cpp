// The panel's load up to its first restored view (bundle layout, both faces,
// control tables, PPD menus, profile menus, print settings, rules) beside
// loading the same layout bare with QUiLoader, which builds only the widgets.
#include <benchmark/benchmark.h>
#include <cups/ppd.h>

#include <QFile>
#include <QUiLoader>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "panel/pde_plugin_interface.h"
#include "platform/os/ppd_handle.h"
#include "platform/pde_host.h"
#include "platform/print_core.h"
#include "platform/ui/bundle.h"
#include "platform/ui/widgets.h"
#include "support/run_benchmarks.h"
#include "support/test_env.h"

namespace zt = ZR_NS::test;
namespace platform = ZR_NS::platform;

namespace {

constexpr char kPrinterId[] = "ZR450-9";
constexpr char kLayout[] = "/Contents/Resources/PDEMain.ui";

// The PPD functions are deprecated but are the host's way to read a PPD.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
ppd_file_t* openExamplePPD() {
  return ppdOpenFile(zt::sourcePath("examples/ZR450-9.ppd").c_str());
}
#pragma GCC diagnostic pop

// The host's side for the panel: the example PPD, settings and a session.
class Callback : public platform::PDEPluginCallback {
 public:
  Callback() : ppd_(openExamplePPD()) {
    session_.setCurrentPrinter(platform::Printer{kPrinterId, std::nullopt});
  }
  platform::PrintSettings* printSettings() override { return &settings_; }
  platform::PrintSession* printSession() override { return &session_; }
  ppd_file_s* ppdFile() override { return ppd_.get(); }
  bool ready() const { return ppd_ != nullptr; }

 private:
  platform::PPDHandle ppd_;
  platform::PrintSettings settings_;
  platform::PrintSession session_;
};

platform::Bundle* bundle() {
  static std::unique_ptr<platform::Bundle> opened = platform::Bundle::open(zt::bundlePath());
  return opened.get();
}

void BM_PanelLoadToRestoredView(benchmark::State& state) {
  if (!bundle()) return state.SkipWithError("no built bundle");
  platform::Bundle* previous = platform::Bundle::bundleForClass();
  platform::Bundle::setBundleForClass(bundle());
  Callback callback;
  if (!callback.ready()) return state.SkipWithError("no example PPD");
  for (auto _ : state) {
    ZR_NS::PDEPlugInInterface panel(&callback);
    benchmark::DoNotOptimize(panel.panelView());
    benchmark::DoNotOptimize(panel.restoreValuesAndReturnError(nullptr));
  }
  platform::Bundle::setBundleForClass(previous);
}
BENCHMARK(BM_PanelLoadToRestoredView)->Unit(benchmark::kMillisecond);

void BM_QUiLoaderBare(benchmark::State& state) {
  const QString path = QString::fromStdString(zt::bundlePath() + kLayout);
  for (auto _ : state) {
    QFile file(path);
    if (!file.open(QFile::ReadOnly)) return state.SkipWithError("no layout");
    QUiLoader loader;
    std::unique_ptr<QWidget> view(loader.load(&file));
    benchmark::DoNotOptimize(view.get());
  }
}
BENCHMARK(BM_QUiLoaderBare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  zt::useThrowawayHome();
  platform::ensureApplication();
  return bench::runBenchmarks(argc, argv);
}
