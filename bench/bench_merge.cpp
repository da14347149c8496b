// The merge of a walked table into the profile list file, at 50 and 500 rows:
// read the file, mark, merge every row, tidy, write.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "profile_store/profile_list.h"
#include "profile_store/spool_merge.h"
#include "support/run_benchmarks.h"
#include "support/test_env.h"

namespace zt = ZR_NS::test;
using ZR_NS::ProfileItem;
using ZR_NS::ProfileList;

namespace {

ProfileItem row(int i) {
  ProfileItem item{};
  item.iIndexOnDevice = i + 1;
  item.iProfileClass = i % 2 ? 3 : 1;
  item.iLocation = ZR_NS::kLocationDisk;
  std::snprintf(item.FileName, sizeof item.FileName, "PROF%04d.ICC", i + 1);
  std::snprintf(item.ProfileName, sizeof item.ProfileName, "Profile %d", i + 1);
  return item;
}

// The spool holds n rows, and the file the same profiles from an earlier walk.
void prepare(int n) {
  ZR_NS::vSpoolPlist(nullptr, 0, nullptr, 1);
  auto rgb = std::make_unique<ProfileList>();
  auto sim = std::make_unique<ProfileList>();
  auto dst = std::make_unique<ProfileList>();
  for (int i = 0; i < n; ++i) {
    ZR_NS::PlistForSpool.litem[i] = row(i);
    ++ZR_NS::PlistForSpool.iNum;
    ProfileItem stored = row(i);
    stored.iInMenu = i % 3 ? ZR_NS::kStateFoundHidden : ZR_NS::kStateFoundShown;
    ProfileList* lists[] = {rgb.get(), sim.get(), dst.get()};
    for (ProfileList* list : lists) {
      if ((stored.iProfileClass == 1) == (list == rgb.get())) list->litem[list->iNum++] = stored;
    }
  }
  ZR_NS::VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get());
}

void BM_Merge(benchmark::State& state) {
  prepare(int(state.range(0)));
  for (auto _ : state) {
    if (ZR_NS::vRestructPlistSpool2Current(ZR_NS::kWalkSucceeded) != 0) {
      return state.SkipWithError("write failed");
    }
  }
  state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(BM_Merge)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string home = zt::useThrowawayHome();
  ::mkdir((home + "/Library").c_str(), 0755);
  ::mkdir((home + "/Library/Preferences").c_str(), 0755);
  return bench::runBenchmarks(argc, argv);
}
