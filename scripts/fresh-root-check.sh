#!/usr/bin/env bash
# Checks the project's dependencies as a new machine sees them: a fresh
# Debian 12 root (mmdebstrap --variant=minbase bookworm, nothing added but
# this machine's apt mirror configuration), entered with chroot, with /proc,
# /sys, /dev, /dev/pts and a tmpfs /tmp, no display and the POSIX locale.
#
#   package  a root with build-essential only: apt-get build-dep ./ and
#            dpkg-buildpackage -us -uc -b must build from debian/control alone
#   run      another root: ./run.sh (the demo, scripted, as there is no display)
#   test     then ./test.sh in that same root
#
# Each root runs in its own mount and PID namespace, so its mounts go and
# every process left in it is ended when it ends; a process still running
# after the steps, or anything left in the root's /tmp, /var/tmp or
# /dev/shm, fails the check. Services that packages would start on install
# are kept from starting (policy-rc.d), as in any chroot.
#
# It needs root and the package mirror, so it is not part of ./test.sh.
#
#   scripts/fresh-root-check.sh [--steps package,run,test] [--cpus 0-3]
#                               [--worktree] [--keep] [--work DIR]
#
#   --steps     which steps (default: all three)
#   --cpus      run the roots on these CPUs only (taskset list), e.g. 0,1
#   --worktree  copy the working tree (without build trees) instead of a
#               clone of the last commit
#   --keep      keep the roots (DIR/package, DIR/run) afterwards
#   --work DIR  where the roots and logs go (default build-fresh-root/)
#
# The logs and the times of the steps are in DIR/logs (kept).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
steps="package,run,test"
cpus=""
from_worktree=0
keep=0
work="$here/build-fresh-root"
suite=bookworm

while [ $# -gt 0 ]; do
  case "$1" in
    --steps) steps="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --worktree) from_worktree=1; shift ;;
    --keep) keep=1; shift ;;
    --work) work="$(realpath -m "$2")"; shift 2 ;;
    -h|--help) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "fresh-root-check: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root-check: needs root (mmdebstrap, chroot, mounts)" >&2
  exit 2
fi
if ! command -v mmdebstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mmdebstrap
fi

wants() { [[ ",$steps," == *",$1,"* ]]; }

logs="$work/logs"
mkdir -p "$logs"
times="$logs/times.txt"
: >"$times"

run_pinned=()
if [ -n "$cpus" ]; then
  run_pinned=(taskset -c "$cpus")
fi

# The mirror as this machine has it: its apt sources and its Acquire:: settings.
mirror_args=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$f" ] && mirror_args+=("$f")
done
for f in /etc/apt/apt.conf.d/*; do
  [ -f "$f" ] || continue
  if grep -q '^Acquire::' "$f" && ! grep -v -e '^Acquire::' -e '^[[:space:]]*//' -e '^[[:space:]]*$' "$f" | grep -q .; then
    mirror_args+=("--aptopt=$f")
  fi
done

stamp() { date +%s; }
note_time() { # STEP SECONDS RESULT
  printf '%-10s %5d s  %s\n' "$1" "$2" "$3" | tee -a "$times"
}

base="$work/base.tar"
rm -f "$base"
start="$(stamp)"
TMPDIR="$work" mmdebstrap --variant=minbase --quiet "$suite" "$base" "${mirror_args[@]}" >"$logs/mmdebstrap.log" 2>&1 || {
  tail -n 30 "$logs/mmdebstrap.log" >&2
  echo "fresh-root-check: mmdebstrap failed (log: $logs/mmdebstrap.log)" >&2
  exit 1
}
note_time mmdebstrap "$(($(stamp) - start))" ok

# ROOT: a new root from the base, the project in /root/zr450-9.
make_root() {
  local root="$1"
  rm -rf "$root"
  mkdir -p "$root"
  tar -xpf "$base" -C "$root"
  mkdir -p "$root/dev" "$root/proc" "$root/sys" "$root/tmp"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  local dest="$root/root/zr450-9"
  if [ "$from_worktree" = 1 ]; then
    mkdir -p "$dest"
    (cd "$here" && git ls-files -z --cached --others --exclude-standard |
      xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
      tar --null --files-from=- -cf -) | tar -xpf - -C "$dest"
  else
    git clone --quiet --no-local "$here" "$dest"
    git -C "$dest" checkout --quiet --detach "$(git -C "$here" rev-parse HEAD)"
  fi
}

# ROOT SCRIPT: runs the shell SCRIPT in /root/zr450-9 of ROOT, chrooted, in
# new mount and PID namespaces; then fails on leftovers in the root.
in_root() {
  local root="$1" script="$2"
  "${run_pinned[@]}" unshare --mount --pid --fork --kill-child --propagation private \
    /bin/bash -s "$root" "$script" <<'INNER'
set -euo pipefail
root="$1"
script="$2"
# The root a mount of its own, as / is on a machine (a private mount
# namespace cannot be made below a plain folder: the Bonjour tests need one).
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
clean_env=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  HOME=/root TERM=dumb)
status=0
"${clean_env[@]}" chroot "$root" /bin/bash -euo pipefail -c "cd /root/zr450-9; $script" </dev/null ||
  status=$?
left=0
for p in "$root"/proc/[0-9]*; do
  pid="${p##*/}"
  [ "$pid" = 1 ] || [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
  cmd="$(tr '\0' ' ' <"$p/cmdline" 2>/dev/null || true)"
  [ -n "$cmd" ] || continue
  echo "fresh-root-check: still running after the step: $pid $cmd" >&2
  left=1
done
for d in tmp var/tmp dev/shm; do
  if [ -n "$(ls -A "$root/$d")" ]; then
    echo "fresh-root-check: left in the root's /$d:" >&2
    (cd "$root/$d" && du -sh -- * .[!.]* 2>/dev/null) >&2 || true
    left=1
  fi
done
[ "$status" = 0 ] || exit "$status"
[ "$left" = 0 ] || exit 3
INNER
}

# NAME ROOT SCRIPT: one timed step with its log.
step() {
  local name="$1" root="$2" script="$3" start status=0
  start="$(stamp)"
  in_root "$root" "$script" >"$logs/$name.log" 2>&1 || status=$?
  if [ "$status" = 0 ]; then
    note_time "$name" "$(($(stamp) - start))" ok
  else
    note_time "$name" "$(($(stamp) - start))" "FAILED ($status), log: $logs/$name.log"
    tail -n 40 "$logs/$name.log" >&2
  fi
  return "$status"
}

failed=0
if wants package; then
  make_root "$work/package"
  step package "$work/package" '
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends build-essential
    apt-get build-dep -y ./
    dpkg-buildpackage -us -uc -b
    ls -l ../*.deb' || failed=1
  [ "$keep" = 1 ] || rm -rf "$work/package"
fi
if wants run || wants test; then
  make_root "$work/run"
  if wants run && ! step run.sh "$work/run" './run.sh'; then
    failed=1
  elif wants test; then
    step test.sh "$work/run" './test.sh' || failed=1
  fi
  [ "$keep" = 1 ] || rm -rf "$work/run"
fi
rm -f "$base"
[ "$keep" = 1 ] || rmdir "$work/package" "$work/run" 2>/dev/null || true

echo "times (also in $times):"
cat "$times"
exit "$failed"
