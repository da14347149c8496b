#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), runs them and prints one
# line per row of the table at the bottom: our time, what it is held against,
# the ratio and the goal. Each time is the median of REPETITIONS runs
# (default 5), the runs of one program interleaved at random so that a busy
# moment of the machine does not fall on one side only. Exits 1 when a row
# misses its goal.
#   JOBS=N   build jobs (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
repetitions="${REPETITIONS:-5}"
jobs="${JOBS:-4}"

# Benchmark runs: a name for the results, the program, its filter.
runs=(
  "panel bench_panel_load BM_PanelLoadToRestoredView|BM_QUiLoaderBare"
  "plist bench_plist_roundtrip BM_ReadAndWriteFullFile"
  "walk bench_walk BM_SnmpwalkCommand|BM_Discovery/printer:[0-3]/oneVariable:0"
  "merge bench_merge BM_Merge"
  "restore bench_restore BM_ViewRestore"
  "printers bench_printers BM_PrintersCommand|BM_LpstatCommand|BM_DialogFirstPaintPaired"
  "first bench_first_report BM_FirstReport"
)

# The weight of a start: the dialog's first paint and the peak memory of a
# view, against their peers.
start_weight_runs() {
  runs+=("start bench_host_start BM_DialogFirstPaint|BM_ViewPeakMemory")
}
start_weight_runs

# The print preview: a colour change to the new picture, and the dialog's
# opening with a long file against a short one.
preview_runs() {
  runs+=("preview bench_preview BM_PreviewAfterControlChange|BM_PreviewPageDrawnAnew|BM_DialogOpens")
}
preview_runs

programs=()
for r in "${runs[@]}"; do
  read -r _ program _ <<<"$r"
  programs+=("$program")
done
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZR_BUILD_TESTS=ON -DZR_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target ZR450ColorOptions zr_bundle_resources pde-host \
  zr450-9-color-options zr_generated_ppd \
  "${programs[@]}" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for r in "${runs[@]}"; do
  read -r name program filter <<<"$r"
  ZR_BENCH_PLIST_COPY="$work/profile.plist" QT_QPA_PLATFORM=offscreen \
    "$build/bench/$program" --benchmark_filter="$filter" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_format=json >"$work/$name.json" 2>/dev/null
done

python3 - "$work" "$repetitions" <<'PY'
import json, os, platform, plistlib, statistics, sys, timeit

work, repetitions = sys.argv[1], int(sys.argv[2])

def ms(run, benchmark):
    """Median of a benchmark of a run, in milliseconds."""
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for r in json.load(open(os.path.join(work, run + ".json")))["benchmarks"]:
        name = r["run_name"].replace("/real_time", "").replace("/manual_time", "")
        name = name.split("/iterations:")[0]
        if name == benchmark and r.get("aggregate_name") == "median":
            return r["real_time"] * unit[r["time_unit"]]
    sys.exit(f"no median of {benchmark} in the {run} run")

def plistlib_ms():
    """plistlib reads the profile file and writes it back as our writer does:
    a temporary file, fsync, rename, fsync of the folder."""
    path = os.path.join(work, "profile.plist")
    def round_trip():
        with open(path, "rb") as f:
            lists = plistlib.load(f)
        temporary = path + ".new"
        with open(temporary, "wb") as f:
            plistlib.dump(lists, f, fmt=plistlib.FMT_XML)
            f.flush()
            os.fsync(f.fileno())
        os.replace(temporary, path)
        folder = os.open(work, os.O_RDONLY | os.O_DIRECTORY)
        try:
            os.fsync(folder)
        finally:
            os.close(folder)
    number = 5
    return statistics.median(
        t / number * 1e3 for t in timeit.repeat(round_trip, number=number, repeat=repetitions))

def counter(run, benchmark, name):
    """Median of a benchmark's counter in a run."""
    for r in json.load(open(os.path.join(work, run + ".json")))["benchmarks"]:
        if r["run_name"].split("/iterations:")[0] == benchmark and r.get("aggregate_name") == "median":
            return r[name]
    sys.exit(f"no median of {benchmark}'s {name} in the {run} run")

def printers(queues, warm):
    """pde-host printers on that many queues, with its cache of a call
    before (warm 1) or none (0)."""
    return ms("printers", f"BM_PrintersCommand/queues:{queues}/cache:{warm}")

def lpstat(queues):
    return ms("printers", f"BM_LpstatCommand/queues:{queues}")

def printers_cpu(queues):
    """The scheduler's CPU time (from its /proc/PID/stat) per warm call."""
    return counter("printers", f"BM_PrintersCommand/queues:{queues}/cache:1/manual_time",
                   "schedulerMs")

def lpstat_cpu(queues):
    return counter("printers", f"BM_LpstatCommand/queues:{queues}/manual_time", "schedulerMs")

def paired(name):
    return counter("printers", "BM_DialogFirstPaintPaired", name)

def discovery(printer):
    """pde-host's view request on an LPD printer less the same on USB."""
    return (ms("walk", f"BM_Discovery/printer:{printer}/oneVariable:0")
            - ms("walk", "BM_Discovery/printer:0/oneVariable:0"))

# One line per row: what, our time (ms), what it is held against and its
# time (ms), the goal. With a reference the goal is a ratio, or, written
# ("+", N), at most N ms more than the reference; without one (None) it is a
# time in ms. A goal of None is a figure without a goal.
rows = [
    ("panel load to restored view", lambda: ms("panel", "BM_PanelLoadToRestoredView"),
     "QUiLoader bare", lambda: ms("panel", "BM_QUiLoaderBare"), None),
    ("profile file read + write", lambda: ms("plist", "BM_ReadAndWriteFullFile"),
     "plistlib read + write", plistlib_ms, 0.15),
    ("discovery of 500 rows", lambda: discovery(1),
     "snmpwalk of them", lambda: ms("walk", "BM_SnmpwalkCommand"), 0.35),
    ("discovery, answers 1 ms late", lambda: discovery(2), None, None, 1000.0),
    ("discovery, silent printer", lambda: discovery(3), None, None, 1020.0),
    ("merge of 500 rows", lambda: ms("merge", "BM_Merge/500"),
     "merge of 50 rows", lambda: ms("merge", "BM_Merge/50"), None),
    ("view + restore, 3 x 500 profiles", lambda: ms("restore", "BM_ViewRestore/noProfileFile:0"),
     "the same, no profile file", lambda: ms("restore", "BM_ViewRestore/noProfileFile:1"), 1.5),
    ("printers, 1 queue", lambda: printers(1, 1),
     "lpstat -p -d, 1 queue", lambda: lpstat(1), 1.5),
    ("printers, 500 queues", lambda: printers(500, 1),
     "lpstat -p -d, 500 queues", lambda: lpstat(500), 2.0),
    ("printers, 1000 queues", lambda: printers(1000, 1),
     "lpstat -p -d, 1000 queues", lambda: lpstat(1000), 1.0),
    ("printers, 5000 queues", lambda: printers(5000, 1),
     "lpstat -p -d, 5000 queues", lambda: lpstat(5000), 1.0),
    ("printers, first, 1000 queues", lambda: printers(1000, 0),
     "lpstat -p -d, 1000 queues", lambda: lpstat(1000), 2.0),
    ("printers, first, 5000 queues", lambda: printers(5000, 0),
     "lpstat -p -d, 5000 queues", lambda: lpstat(5000), 2.0),
    ("scheduler CPU, printers 1000", lambda: printers_cpu(1000),
     "the same for lpstat", lambda: lpstat_cpu(1000), 1.5),
    ("scheduler CPU, printers 5000", lambda: printers_cpu(5000),
     "the same for lpstat", lambda: lpstat_cpu(5000), 1.5),
    # In pairs, 500 queues right after 1 (or before): the ratio is the
    # median of the pairs' ratios, shown as the 1-queue time times it.
    ("dialog first paint, 500 queues",
     lambda: paired("ratio") * paired("oneQueueMs"),
     "the same at 1 queue", lambda: paired("oneQueueMs"), 1.1),
    ("first report, silent printer", lambda: ms("first", "BM_FirstReport/printer:1/dialog:0"),
     "the same, USB printer", lambda: ms("first", "BM_FirstReport/printer:0/dialog:0"), ("+", 30.0)),
    ("first report, 200 ms late", lambda: ms("first", "BM_FirstReport/printer:2/dialog:0"),
     "the same, USB printer", lambda: ms("first", "BM_FirstReport/printer:0/dialog:0"), ("+", 30.0)),
    ("window shown, silent printer", lambda: ms("first", "BM_FirstReport/printer:1/dialog:1"),
     "the same, USB printer", lambda: ms("first", "BM_FirstReport/printer:0/dialog:1"), ("+", 30.0)),
    ("window shown, 200 ms late", lambda: ms("first", "BM_FirstReport/printer:2/dialog:1"),
     "the same, USB printer", lambda: ms("first", "BM_FirstReport/printer:0/dialog:1"), ("+", 30.0)),
]

def start_weight_rows():
    """The dialog's first paint at one queue (start to the first flush of its
    pixels) against Qt's own print dialog on the same queue; the peak memory
    of `run view` against the same run with the Qt Designer plug-in mapped
    that the layout loader used to load, i.e. the figure before."""
    mib = lambda variant: counter("start", f"BM_ViewPeakMemory/designerPlugIn:{variant}",
                                  "peakKiB") / 1024
    return [
        ("dialog's first paint, 1 queue", lambda: ms("start", "BM_DialogFirstPaint/qtPrintDialog:0"),
         "Qt's QPrintDialog", lambda: ms("start", "BM_DialogFirstPaint/qtPrintDialog:1"), 0.9),
        ("run view, peak memory", lambda: mib(0),
         "with Designer's plug-in", lambda: mib(1), 0.9, "MiB"),
    ]

rows += start_weight_rows()

def preview_rows():
    """A click on Economy Mode until the preview shows its picture, against
    drawing the page anew (the goal is the time itself); the dialog's first
    paint and its preview's page shown, with a PDF of 500 pages against one
    of 1 page."""
    opens = lambda pages, page: ms("preview", f"BM_DialogOpens/pages:{pages}/waitForPage:{page}")
    return [
        ("preview after a colour change", lambda: ms("preview", "BM_PreviewAfterControlChange"),
         None, None, 100.0),
        ("preview page drawn anew", lambda: ms("preview", "BM_PreviewPageDrawnAnew"),
         None, None, None),
        ("first paint, 500-page PDF", lambda: opens(500, 0),
         "the same, 1-page PDF", lambda: opens(1, 0), 1.1),
        ("preview page, 500-page PDF", lambda: opens(500, 1),
         "the same, 1-page PDF", lambda: opens(1, 1), None),
    ]

rows += preview_rows()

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
missed = 0
for what, ours, other, reference, goal, *unit in rows:
    unit = unit[0] if unit else "ms"
    a = ours()
    if reference is None:
        against = ""
        figure = a
        shown_goal = "" if goal is None else f"<= {goal:7.0f} {unit}"
    else:
        b = reference()
        against = f"{other:22s} {b:9.2f} {unit:3s}"
        figure = a / b
        shown_goal = "" if goal is None or isinstance(goal, tuple) else f"<= {goal:7.2f} x"
    if isinstance(goal, tuple):
        shown_goal = f"<= +{goal[1]:4.0f} ms"
        verdict = "met" if a - b <= goal[1] else "MISSED"
    else:
        verdict = "" if goal is None else ("met" if figure <= goal else "MISSED")
    missed += verdict == "MISSED"
    ratio = f"ratio {figure:6.2f}" if reference is not None else " " * 12
    print(f"{what:30s} {a:9.2f} {unit:3s}| {against:36s} | {ratio} | {shown_goal:12s} {verdict}")
sys.exit(1 if missed else 0)
PY
