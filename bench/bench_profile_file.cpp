// The profile list file at its fixed size (three lists of 500 slots, about
// 9000 keys): read all, write all (atomic replacement), the backup copy, and
// the in-memory tidy steps and AppleTalk/USB merge over full lists.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "profile_store/backup_twin.h"
#include "profile_store/profile_list.h"
#include "support/run_benchmarks.h"
#include "support/test_env.h"

namespace zt = ZR_NS::test;
using ZR_NS::ProfileItem;
using ZR_NS::ProfileList;

namespace {

// A list whose first n slots are used.
std::unique_ptr<ProfileList> filled(int n, ZR_NS::ProfileState state) {
  // The new list starts value-initialised, so slots from n on keep their initial contents; n must
  // not exceed kProfileSlots, as the loop does not check it.
  auto list = std::make_unique<ProfileList>();
  for (int i = 0; i < n; ++i) {
    ProfileItem& item = list->litem[i];
    // Device indexes count from 1 while slots count from 0: slot 0 gets index 1, PROF0001.ICC and
    // the disk, slot 1 gets index 2, PROF0002.ICC and the card.
    item.iIndexOnDevice = i + 1;
    item.iInMenu = state;
    item.iProfileClass = 3;
    item.iLocation = i % 2 ? ZR_NS::kLocationCard : ZR_NS::kLocationDisk;
    std::snprintf(item.FileName, sizeof item.FileName, "PROF%04d.ICC", i + 1);
    std::snprintf(item.ProfileName, sizeof item.ProfileName, "Profile %d", i + 1);
  }
  // The count is kept apart from the slots, so it has to be set to match them.
  list->iNum = n;
  return list;
}

void writeFull() {
  auto list = filled(ZR_NS::kProfileSlots, ZR_NS::kStateFoundShown);
  ZR_NS::VXPListWriteProfile_All(list.get(), list.get(), list.get());
}

void BM_ReadAll(benchmark::State& state) {
  writeFull();
  for (auto _ : state) {
    // Fresh lists each round keep one read's rows out of the next; making and freeing them is part
    // of the measured time.
    auto rgb = std::make_unique<ProfileList>();
    auto sim = std::make_unique<ProfileList>();
    auto dst = std::make_unique<ProfileList>();
    benchmark::DoNotOptimize(ZR_NS::VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()));
  }
}
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond);

void BM_WriteAll(benchmark::State& state) {
  // With 0 the loop in filled never runs, so the write gets lists with no used slot and a count of
  // 0.
  auto list = filled(static_cast<int>(state.range(0)), ZR_NS::kStateFoundShown);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZR_NS::VXPListWriteProfile_All(list.get(), list.get(), list.get()));
  }
  state.SetLabel(std::to_string(state.range(0)) + " used slots");
}
BENCHMARK(BM_WriteAll)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_BackUp(benchmark::State& state) {
  // Puts a full list file in place before timing starts, so that each round backs up the same
  // contents.
  writeFull();
  for (auto _ : state) ZR_NS::VXPListSwapProfile(ZR_NS::kSwapBackUp);
}
BENCHMARK(BM_BackUp)->Unit(benchmark::kMillisecond);

void BM_TidySteps(benchmark::State& state) {
  // Slots 0, 2, 4 and so on are cleared below, which leaves only the card rows, while iNum still
  // holds the full count.
  auto source = filled(ZR_NS::kProfileSlots, ZR_NS::kStateFoundShown);
  // Every other slot emptied: compaction does its most work.
  for (int i = 0; i < ZR_NS::kProfileSlots; i += 2) source->litem[i] = ProfileItem{};
  auto list = std::make_unique<ProfileList>();
  for (auto _ : state) {
    *list = *source;
    ZR_NS::VXPListCleanProfile_Dict(list.get());
    ZR_NS::VXPListPaddingProfile_Dict(list.get());
    ZR_NS::VXPListSalvage_Dict(list.get());
    benchmark::DoNotOptimize(list->iNum);
  }
}
BENCHMARK(BM_TidySteps)->Unit(benchmark::kMicrosecond);

void BM_MappingPap(benchmark::State& state) {
  // Both lists hold the same names and indexes in the same order and differ only in state, so
  // every caller row has its equal in the file list.
  auto files = filled(ZR_NS::kProfileSlots, ZR_NS::kStateFoundHidden);
  auto callers = filled(ZR_NS::kProfileSlots, ZR_NS::kStateUnconfirmedShown);
  auto deleted = filled(0, ZR_NS::kStateEmpty);
  auto out = std::make_unique<ProfileList>();
  for (auto _ : state) {
    ZR_NS::VXPListMapping_Pap(callers.get(), files.get(), out.get(), deleted.get());
    benchmark::DoNotOptimize(out->iNum);
  }
}
BENCHMARK(BM_MappingPap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the benchmarks, which write the profile list file.
  zt::useThrowawayHome();
  return bench::runBenchmarks(argc, argv);
}
