#!/usr/bin/env bash
# Walks the same 500-row profile table (3000 variables) on a loopback snmpd
# in process and with the library's snmpwalk command, and prints both times
# and their ratio. Usage: scripts/bench-walk-vs-snmpwalk.sh [BUILD_DIR]
set -euo pipefail

build="${1:-$(dirname "$0")/../build}"
program="$build/bench/bench_walk"
if [ ! -x "$program" ]; then
  echo "no $program: configure with -DZR_BUILD_BENCH=ON and build bench_walk" >&2
  exit 1
fi

json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$program" --benchmark_filter='BM_WalkInProcess|BM_SnmpwalkCommand' \
  --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$json"

python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"]
          for r in runs if r.get("aggregate_name") == "median"}
walk = median.get("BM_WalkInProcess")
tool = median.get("BM_SnmpwalkCommand")
if walk is None or tool is None:
    sys.exit("a benchmark did not run: " + ", ".join(sorted(median)))
print(f"in-process walk and merge: {walk:8.1f} ms (median)")
print(f"snmpwalk command:          {tool:8.1f} ms (median)")
print(f"ratio in-process / snmpwalk: {walk / tool:.2f}")
PY
