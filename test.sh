#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Then it builds and
# checks the Debian package (tests/package/check-package.sh), and builds and
# runs the whole suite again under AddressSanitizer and UndefinedBehavior-
# Sanitizer (build-asan), LeakSanitizer included, the tests of the threads
# under ThreadSanitizer (build-tsan), and builds the libFuzzer targets with clang (build-fuzz) for their short runs.
#   --quick      the plain build and its tests only
#   --sanitize   accepted for older callers; the sanitizer runs are the default
set -euo pipefail
cd "$(dirname "$0")"
# The time of each part, printed at the end (also when a part failed).
part_times=()
part_start=$SECONDS
part_done() {
  part_times+=("$1 $((SECONDS - part_start)) s")
  part_start=$SECONDS
}
trap 'printf "test.sh: %s\n" "${part_times[@]}" "total $SECONDS s" >&2' EXIT
./scripts/install-deps.sh
part_done install
jobs="$(nproc)"
# What the steps below write for a while (the package's checks, the thread
# check's home, whatever a tool puts in TMPDIR) stays in the project too;
# each build's tests have their own folder beside it (build-test-tmp, ...).
scratch="$PWD/build-test-tmp"
mkdir -p "$scratch/runtime"
chmod 700 "$scratch/runtime"
export TMPDIR="$scratch" XDG_RUNTIME_DIR="$scratch/runtime"
mode="${1:-}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_BUILD_TESTS=ON -DZR_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$jobs"
part_done build
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 300)
part_done tests

if [ "$mode" = "--quick" ]; then
  exit 0
fi

# The Debian package, built with Debian's tools and checked as a printer
# owner gets it (installed into the system only where CI=true).
deb="$(./scripts/package.sh | tail -n 1)"
./tests/package/check-package.sh "$deb"
part_done package

suppressions="$PWD/tests/sanitizers/lsan.supp"
sanitizer_env=(QT_QPA_PLATFORM=offscreen
  "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZR_SANITIZE=ON -DZR_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
part_done asan-build
# Every test leak-checked, the panel's whole lifecycle in pde-host among them
# (LeakCheck.*): only the libraries' own process-long allocations are
# suppressed, each explained in tests/sanitizers/lsan.supp.
# The tests that wait minutes for a slow printer (label long) ran in the plain
# build; under the sanitizers they would only wait again.
(cd build-asan && env "${sanitizer_env[@]}" ctest --output-on-failure -j"$jobs" --timeout 600 -LE long)
part_done asan-tests

# The profile discovery runs on a worker thread beside the dialog: its tests,
# the walk's, the profile file lock's, the panel's and the profile window's
# while a discovery runs, built without optimizing for time (-O1) and
# without the targets they do not need. Only races inside Qt, which is not
# instrumented, are suppressed (tests/sanitizers/tsan.supp says why).
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS=-O1 \
  -DZR_TSAN=ON -DZR_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target test_option_model test_profile_store test_panel \
  test_dialogs pde-host ZR450ColorOptions
tsan_env=(QT_QPA_PLATFORM=offscreen
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp")
tsan_runs=(
  "test_option_model *Discovery*"
  "test_profile_store WalkTest.*:WalkErrorStatus.*:ProfileFileLockTest.*:ExclusiveFileLockTest.*"
  "test_panel *"
  "test_dialogs ProfileWindowDiscoveryTest.*:*ProfileWindowUnwritableTest.*:*TwoDialogs*")
tsan_pids=()
for run in "${tsan_runs[@]}"; do
  read -r program filter <<<"$run"
  env "${tsan_env[@]}" "build-tsan/tests/$program" --gtest_filter="$filter" \
    >"build-tsan/$program.log" 2>&1 &
  tsan_pids+=("$!")
done
tsan_failed=0
for i in "${!tsan_pids[@]}"; do
  read -r program _ <<<"${tsan_runs[$i]}"
  if ! wait "${tsan_pids[$i]}"; then
    cat "build-tsan/$program.log"
    echo "ThreadSanitizer run of $program failed" >&2
    tsan_failed=1
  fi
done
[ "$tsan_failed" = 0 ]
# The dialog's own threads (its first requests and the fetch after them, the
# bundle's linking, the preview's drawing of a PDF), asking no scheduler
# (127.0.0.1:1), so that no CUPS of the machine's is asked, in a throwaway home.
tsan_home="$(mktemp -d)"
env "${tsan_env[@]}" CUPS_SERVER=127.0.0.1:1 HOME="$tsan_home" ZR450_HOME="$tsan_home" \
  build-tsan/pde-host --file examples/test.pdf dialog window >build-tsan/pde-host.log 2>&1 ||
  { cat build-tsan/pde-host.log; echo "ThreadSanitizer run of pde-host failed" >&2; exit 1; }
rm -rf "$tsan_home"
part_done tsan

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZR_FUZZ=ON \
  -DZR_SANITIZE=ON -DZR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz --target zr_fuzz_all -j"$jobs"
(cd build-fuzz && env "${sanitizer_env[@]}" ctest --output-on-failure -j"$jobs" -R '^fuzz\.')
part_done fuzz
