// The rule engine over a compound table the size of the panel's (56 records
// and the end record): evaluating the 20 rules alone, and the whole pass with
// its enable/disable calls. The "allocs" counter is the number of heap
// allocations per pass; the evaluation must make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "constraints/constraint_engine.h"
#include "panel_tables/rule_tables.h"
#include "option_model/control_item.h"
#include "platform/ui/widgets.h"

namespace {

// Total of calls to the replaced operator new since the program started, the benchmark library's
// own included, so a reader takes the difference around the pass it measures.
std::atomic<long> gAllocations{0};

}  // namespace

// Replaces the global operator for the whole program; the default array form forwards here too. A
// request of 0 bytes asks malloc for 1, since malloc(0) may return null and would end in the
// abort. Memory taken from malloc directly is not counted.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  std::abort();  // the programs here never recover from an exhausted heap
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// The compiler may pick the sized or the plain form, so both must give the block back to free, the
// partner of malloc.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

namespace zr = ZR_NS;

// The rule identifiers of the two faces, in their table order; "" for the
// records no rule addresses.
const char* const kColorIds[] = {"QuickColorPopup",
                                 "",
                                 "ColorAsGrayCheckBox",
                                 "EconoModeCheckBox",
                                 "EdgeTypePopup",
                                 "GlossyModeCheckBox",
                                 "",
                                 "",
                                 "",
                                 "GoToAdvancedOptionsButton"};
const char* const kAdvancedIds[] = {
    "ImageRGBSourcePopup",
    "ImageRenderIntentPopup",
    "ImageGrayTreatmentPopup",
    "ImageDestinationProfilePopup",
    "",
    "ImageEdgeEnhancePopup",
    "TextRGBSourcePopup",
    "TextRenderIntentPopup",
    "TextGrayTreatmentPopup",
    "TextDestinationProfilePopup",
    "",
    "TextEdgeEnhancePopup",
    "GraphicsRGBSourcePopup",
    "GraphicsRenderIntentPopup",
    "GraphicsGrayTreatmentPopup",
    "GraphicsDestinationProfilePopup",
    "",
    "GraphicsEdgeEnhancePopup",
    "SimulationSourcePopup",
    "SimulationRenderIntentPopup",
    "SimulationGrayTreatmentPopup",
};
constexpr int kAdvancedLabelsAndButtons = 25;  // tab view, 21 labels, 3 buttons

// The views own the widgets and the records point at them bare. The pointers stay good when either
// vector grows, because the unique_ptr moves and the widget does not.
struct Table {
  std::vector<std::unique_ptr<zr::platform::View>> views;
  std::vector<zr::PDEControlItem> records;

  void add(const char* id, bool checkBox) {
    if (checkBox) {
      views.push_back(zr::platform::CheckBox::create());
      records.push_back({views.back().get(), zr::kKindCheckBox, "", nullptr, nullptr, id,
                         zr::kFlagNone, nullptr});
    } else {
      auto popUp = zr::platform::PopUpButton::create();
      for (int i = 0; i < 4; ++i) popUp->addItemWithTitle("Item");
      popUp->selectItemAtIndex(1);
      views.push_back(std::move(popUp));
      records.push_back(
          {views.back().get(), zr::kKindPopUp, "", nullptr, nullptr, id, zr::kFlagNone, nullptr});
    }
  }

  Table() {
    // Only an identifier containing "CheckBox" gives a check box; the empty ones and the button's
    // become pop-ups. These are 10 records, the next loop adds 21 and the labels 25: 56 in all.
    for (const char* id : kColorIds) add(id, std::string(id).find("CheckBox") != std::string::npos);
    for (const char* id : kAdvancedIds) add(id, false);
    for (int i = 0; i < kAdvancedLabelsAndButtons; ++i) {
      views.push_back(zr::platform::Label::create());
      records.push_back(
          {views.back().get(), zr::kKindLabel, "", nullptr, nullptr, "", zr::kFlagNone, nullptr});
    }
    // The rule calls get a bare pointer without a length, so this record must stay last.
    records.push_back(zr::kEndRecord);
  }
};

// The platform must be set before the application starts, and the application must exist before
// the first widget. The 0 keeps a platform already set in the environment. The table is not
// deleted, so its widgets are not destroyed at exit.
Table& table() {
  static Table* t = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    zr::platform::ensureApplication();
    return new Table;
  }();
  return *t;
}

void BM_EvaluateRules(benchmark::State& state) {
  zr::PDEControlItem* records = table().records.data();
  long allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load(std::memory_order_relaxed);
    int holding = 0;
    for (int rule = 0; rule < zr::kCstRuleCount; ++rule) {
      holding += zr::bMatchCondition(rule, records);
    }
    benchmark::DoNotOptimize(holding);
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
  }
  // Divides the total by the iterations: 500 allocations over 100 iterations show as 5.
  state.counters["allocs"] =
      benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EvaluateRules);

void BM_ColorPresetConstraints(benchmark::State& state) {
  zr::PDEControlItem* records = table().records.data();
  long allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load(std::memory_order_relaxed);
    // Each pass starts from the state the pass before left in the shared controls.
    zr::vColorPresetConstraints(records);
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs"] =
      benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColorPresetConstraints);

}  // namespace

BENCHMARK_MAIN();
