#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), runs the side-by-side
# comparisons and prints their four ratios:
#   panel load to first restored view / the same layout bare with QUiLoader
#   profile list file read + write / Python's plistlib load + dump of it
#   walk of a 500-row table / snmpwalk on the same agent
#   merge of 500 rows / merge of 50 rows
# Each time is the median of REPETITIONS runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
repetitions="${REPETITIONS:-5}"
jobs="${JOBS:-$(nproc)}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZR_BUILD_TESTS=ON -DZR_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target ZR450ColorOptions zr_bundle_resources \
  bench_panel_load bench_plist_roundtrip bench_walk bench_merge >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {  # program, filter, output
  QT_QPA_PLATFORM=offscreen "$build/bench/$1" --benchmark_filter="$2" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$3" 2>/dev/null
}
run bench_panel_load 'BM_PanelLoadToRestoredView|BM_QUiLoaderBare' "$work/panel.json"
ZR_BENCH_PLIST_COPY="$work/profile.plist" \
  run bench_plist_roundtrip 'BM_ReadAndWriteFullFile' "$work/plist.json"
run bench_walk 'BM_WalkInProcess|BM_SnmpwalkCommand' "$work/walk.json"
run bench_merge 'BM_Merge' "$work/merge.json"

python3 - "$work" "$repetitions" <<'PY'
import json, os, platform, plistlib, statistics, sys, timeit

work, repetitions = sys.argv[1], int(sys.argv[2])

def medians(name):
    runs = json.load(open(os.path.join(work, name)))["benchmarks"]
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return {r["run_name"].replace("/real_time", ""): r["real_time"] * unit[r["time_unit"]]
            for r in runs if r.get("aggregate_name") == "median"}

panel = medians("panel.json")
plist = medians("plist.json")
walk = medians("walk.json")
merge = medians("merge.json")

data = open(os.path.join(work, "profile.plist"), "rb").read()
def round_trip():
    plistlib.dumps(plistlib.loads(data), fmt=plistlib.FMT_XML)
number = 5
python_ms = statistics.median(
    t / number * 1e3 for t in timeit.repeat(round_trip, number=number, repeat=repetitions))

rows = [
    ("panel load to restored view", panel["BM_PanelLoadToRestoredView"],
     "QUiLoader bare", panel["BM_QUiLoaderBare"]),
    ("profile file read + write", plist["BM_ReadAndWriteFullFile"],
     "plistlib load + dump", python_ms),
    ("walk of 500 rows + merge", walk["BM_WalkInProcess"],
     "snmpwalk command", walk["BM_SnmpwalkCommand"]),
    ("merge of 500 rows", merge["BM_Merge/500"], "merge of 50 rows", merge["BM_Merge/50"]),
]
def cpu_model():
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.machine()

print(f"machine: {cpu_model()}, {os.cpu_count()} cores, "
      f"Python {platform.python_version()}; medians of {repetitions} runs")
for ours, a, other, b in rows:
    print(f"{ours:30s} {a:9.2f} ms | {other:22s} {b:9.2f} ms | ratio {a / b:6.2f}")
PY
