// One round of the profile list file at full size (three lists of 500 used
// slots, about 9000 keys): read all three lists, then write them back; and
// each half alone. With ZR_BENCH_PLIST_COPY set, the file is also copied
// there, so another reader (Python's plistlib in scripts/bench.sh) can be
// timed on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "support/full_profile_list.h"
#include "support/run_benchmarks.h"
#include "support/test_env.h"

namespace zt = ZR_NS::test;
using ZR_NS::ProfileList;

namespace {

constexpr char kCopyVariable[] = "ZR_BENCH_PLIST_COPY";

void BM_ReadAndWriteFullFile(benchmark::State& state) {
  auto list = bench::fullProfileList();
  if (ZR_NS::VXPListWriteProfile_All(list.get(), list.get(), list.get()) != 0) {
    return state.SkipWithError("cannot write the profile list file");
  }
  if (const char* copy = std::getenv(kCopyVariable)) {
    zt::writeFile(copy, zt::readFile(ZR_NS::profileListPath()));
  }
  auto rgb = std::make_unique<ProfileList>();
  auto sim = std::make_unique<ProfileList>();
  auto dst = std::make_unique<ProfileList>();
  for (auto _ : state) {
    *rgb = {};
    *sim = {};
    *dst = {};
    if (ZR_NS::VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()) != 0 ||
        ZR_NS::VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get()) != 0) {
      return state.SkipWithError("round trip failed");
    }
  }
}
BENCHMARK(BM_ReadAndWriteFullFile)->Unit(benchmark::kMillisecond);

// The two halves apart, to see where the round's time goes.
void BM_ReadFullFile(benchmark::State& state) {
  auto list = bench::fullProfileList();
  if (ZR_NS::VXPListWriteProfile_All(list.get(), list.get(), list.get()) != 0) {
    return state.SkipWithError("cannot write the profile list file");
  }
  auto rgb = std::make_unique<ProfileList>();
  auto sim = std::make_unique<ProfileList>();
  auto dst = std::make_unique<ProfileList>();
  for (auto _ : state) {
    *rgb = {};
    *sim = {};
    *dst = {};
    if (ZR_NS::VXPListReadProfile_All(rgb.get(), sim.get(), dst.get()) != 0) {
      return state.SkipWithError("read failed");
    }
  }
}
BENCHMARK(BM_ReadFullFile)->Unit(benchmark::kMillisecond);

void BM_WriteFullFile(benchmark::State& state) {
  auto list = bench::fullProfileList();
  for (auto _ : state) {
    if (ZR_NS::VXPListWriteProfile_All(list.get(), list.get(), list.get()) != 0) {
      return state.SkipWithError("write failed");
    }
  }
}
BENCHMARK(BM_WriteFullFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zt::useThrowawayHome();
  return bench::runBenchmarks(argc, argv);
}
