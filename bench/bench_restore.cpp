// The dialog's `run view restore` as a whole pde-host process, with full
// profile lists (three lists of 500 entries shown in the menus) and a
// profile chosen in each of the seven profile pop-ups in the print
// settings, against the same run with no profile list file.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "profile_store/profile_list.h"
#include "support/full_profile_list.h"
#include "support/profile_file_home.h"
#include "support/run_benchmarks.h"
#include "support/test_env.h"

namespace zt = ZR_NS::test;

namespace {

// The seven profile pop-ups of the advanced face.
constexpr const char* kProfileMenus[] = {
    "menu_iRGBSource",          "menu_tRGBSource",          "menu_gRGBSource",
    "menu_iDestinationProfile", "menu_tDestinationProfile", "menu_gDestinationProfile",
    "menu_sSimulationProfile",
};
// The stored profile each pop-up picks: far down the list, after the PPD's
// own choices.
constexpr int kPickedItem = 400;

enum Variant { kFullLists = 0, kNoFile = 1 };

std::string homeWithPreferences(const std::string& stem) {
  const std::string home = zt::makeTempDir(stem);
  ::mkdir((home + "/Library").c_str(), 0755);
  ::mkdir((home + "/Library/Preferences").c_str(), 0755);
  return home;
}

std::vector<std::string> homeEnv(const std::string& home) {
  return {"HOME=" + home, "ZR450_HOME=" + home, "QT_QPA_PLATFORM=offscreen"};
}

struct Setup {
  std::string fullHome, emptyHome, settings;
  std::string error;
};

// A home with the full file, an empty one, and the settings that a dialog
// over the full file saved with a profile picked in every profile pop-up.
const Setup& setup() {
  static const Setup s = [] {
    Setup r;
    r.fullHome = homeWithPreferences("restore-full");
    r.emptyHome = homeWithPreferences("restore-empty");
    r.settings = zt::makeTempDir("restore-settings") + "/settings.plist";
    auto list = bench::fullProfileList();
    if (bench::writeProfileFileIn(r.fullHome, list.get(), list.get(), list.get()) != 0) {
      r.error = "cannot write the profile list file";
      return r;
    }
    std::vector<std::string> argv = {zt::pdeHostPath(),
                                     "--bundle",
                                     zt::bundlePath(),
                                     "--settings",
                                     r.settings,
                                     "run",
                                     "view",
                                     "restore",
                                     "select menu_QuickColor 3"};
    for (const char* menu : kProfileMenus) {
      argv.push_back(std::string("select ") + menu + " " + std::to_string(kPickedItem));
    }
    argv.push_back("save");
    const zt::RunResult saved = zt::runProgram(argv, homeEnv(r.fullHome));
    if (saved.status != 0) {
      r.error = "saving the settings failed: " + saved.err;
      return r;
    }
    // Each pop-up's choice is stored by the profile's path on the printer.
    const std::string stored = zt::readFile(r.settings);
    size_t choices = 0;
    for (size_t at = 0; (at = stored.find("CustomFilename</key>", at)) != std::string::npos; ++at) {
      ++choices;
    }
    // In the printer dictionary and again as plain settings.
    if (choices != 2 * std::size(kProfileMenus)) {
      r.error = "the settings hold " + std::to_string(choices) + " stored profile paths";
    }
    return r;
  }();
  return s;
}

void BM_ViewRestore(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  const std::string& home = state.range(0) == kFullLists ? s.fullHome : s.emptyHome;
  // Each run writes the settings back; a copy per variant keeps them apart.
  const std::string settings = s.settings + "." + std::to_string(state.range(0));
  zt::writeFile(settings, zt::readFile(s.settings));
  for (auto _ : state) {
    const zt::RunResult r = zt::runProgram({zt::pdeHostPath(), "--bundle", zt::bundlePath(),
                                            "--settings", settings, "run", "view", "restore"},
                                           homeEnv(home));
    if (r.status != 0) return state.SkipWithError(("pde-host failed: " + r.err).c_str());
  }
}
BENCHMARK(BM_ViewRestore)
    ->ArgName("noProfileFile")
    ->Arg(kFullLists)
    ->Arg(kNoFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  return bench::runBenchmarks(argc, argv);
}
