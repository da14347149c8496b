#!/usr/bin/env bash
# A fuzzing campaign: builds the libFuzzer targets as ./test.sh does
# (build-fuzz: clang, ASan/UBSan/LSan) and runs every target at once for
# MINUTES (default 20), each on a scratch copy of its seed corpus, so the
# committed corpus never changes. The workers share the cores: as many
# workers in all as cores (or N), at least one per target; the workers of one
# target share its scratch corpus. A worker that finds something stops
# (libFuzzer's way); every other worker, of that target and of the others,
# goes on to the end. At the end it prints per target the runs done and each
# finding with what broke and the command that replays it; exit 1 when
# something was found.
#   scripts/fuzz.sh [MINUTES] [--workers N] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

usage() {
  echo "usage: scripts/fuzz.sh [MINUTES] [--workers N] [TARGET...]" >&2
  exit 2
}

minutes=20
workers="$(nproc)"
chosen=()
while [ $# -gt 0 ]; do
  case "$1" in
    --workers)
      [ $# -ge 2 ] || usage
      workers="$2"
      shift 2
      ;;
    --workers=*)
      workers="${1#--workers=}"
      shift
      ;;
    -h | --help) usage ;;
    *)
      if [[ "$1" =~ ^[0-9]+([.][0-9]+)?$ ]] && [ ${#chosen[@]} -eq 0 ]; then
        minutes="$1"
      else
        chosen+=("$1")
      fi
      shift
      ;;
  esac
done
[[ "$workers" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --workers needs a count of 1 or more" >&2; exit 2; }
seconds="$(awk -v m="$minutes" 'BEGIN { s = int(m * 60); print (s < 1 ? 1 : s) }')"

# Every target with a seed corpus; the slower ones first, so that they get
# the workers left over when the cores do not divide evenly.
all=()
for name in ppd_choices profile_file text_filter spool_merge digit_pairs; do
  [ -f "tests/fuzz/fuzz_$name.cpp" ] && all+=("$name")
done
for source in tests/fuzz/fuzz_*.cpp; do
  name="$(basename "$source" .cpp)"
  name="${name#fuzz_}"
  [[ " ${all[*]} " == *" $name "* ]] || all+=("$name")
done
if [ ${#chosen[@]} -eq 0 ]; then
  targets=("${all[@]}")
else
  targets=()
  for name in "${chosen[@]}"; do
    [[ " ${all[*]} " == *" $name "* ]] || { echo "fuzz.sh: no target $name (${all[*]})" >&2; exit 2; }
    targets+=("$name")
  done
fi

./scripts/install-deps.sh
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZR_FUZZ=ON \
  -DZR_SANITIZE=ON -DZR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz --target zr_fuzz_all -j"$workers" >/dev/null

campaign="$root/build-fuzz/fuzz-campaign"
rm -rf "$campaign"
mkdir -p "$campaign/findings"
suppressions="$root/tests/sanitizers/lsan.supp"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
replay_env="QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$suppressions"

# Workers per target: an even share, the rest to the first targets.
count=${#targets[@]}
declare -A share
for i in "${!targets[@]}"; do
  n=$((workers / count + (i < workers % count ? 1 : 0)))
  share[${targets[$i]}]=$((n < 1 ? 1 : n))
done

pids=()
stop() {
  for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
}
trap 'stop; wait; exit 130' INT TERM

for name in "${targets[@]}"; do
  mkdir -p "$campaign/$name"
  cp -R "tests/fuzz/corpus/$name" "$campaign/$name/corpus"
  for ((w = 1; w <= share[$name]; w++)); do
    "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$campaign/findings/$name-" \
      "$campaign/$name/corpus" >"$campaign/$name/worker-$w.log" 2>&1 &
    pids+=($!)
  done
done
started="$(date +%s)"
echo "fuzzing ${targets[*]} for $minutes min with $workers workers in all (logs: $campaign)"

# One target's finding must not end the others' campaign: wait for all.
wait
elapsed=$(($(date +%s) - started))
[ "$elapsed" -ge 1 ] || elapsed=1

# Runs of one worker: libFuzzer's final count, else its last status line.
runs_of() {
  local done
  done="$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$1" | tail -1)"
  [ -n "$done" ] || done="$(sed -n 's/^#\([0-9]*\)[[:space:]].*/\1/p' "$1" | tail -1)"
  echo "${done:-0}"
}

status=0
printf '\nafter %d s:\n%-14s %8s %14s %10s  %s\n' "$elapsed" target workers runs runs/s result
for name in "${targets[@]}"; do
  total=0
  for log in "$campaign/$name"/worker-*.log; do total=$((total + $(runs_of "$log"))); done
  found="$(find "$campaign/findings" -type f -name "$name-*" ! -name "$name-slow-unit-*" | sort)"
  result=clean
  if [ -n "$found" ]; then
    result="$(printf '%s\n' "$found" | wc -l) finding(s)"
    status=1
  elif [ "$total" -eq 0 ]; then
    # A target that ended before its first run (it could not start) checked nothing.
    result="no run: $(tail -n 1 "$campaign/$name/worker-1.log")"
    status=1
  fi
  printf '%-14s %8d %14d %10d  %s\n' "$name" "${share[$name]}" "$total" $((total / elapsed)) "$result"
  for file in $found; do
    # What broke, from the worker that wrote this finding.
    log="$(grep -l -F "$file" "$campaign/$name"/worker-*.log | head -1 || true)"
    if [ -n "$log" ]; then
      grep -h -m2 -E 'fuzz invariant broken|ERROR: [A-Za-z]+Sanitizer|SUMMARY|deadly signal' \
        "$log" | sed 's/^/    /' || true
    fi
    echo "    $file"
    echo "    replay: $replay_env $root/build-fuzz/tests/fuzz/fuzz_$name '$file'"
  done
done
exit "$status"
