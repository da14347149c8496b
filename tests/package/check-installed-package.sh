#!/usr/bin/env bash
# Installs the package into this machine (dpkg -i), which only a throwaway
# machine may see: check-package.sh runs it where CI=true. CUPS's lpinfo -m
# must list the driver, lpadmin -m must make a queue of it on a private
# scheduler, the installed pde-host must print to that queue (the printer a
# loopback listener of this script's own), and after dpkg --purge no file of
# the package may be left.
#
# usage: check-installed-package.sh DEB
set -euo pipefail

deb="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
package=printer-driver-zr450-9
work="$(mktemp -d)"
# The filters run as the scheduler's user lp: they read the queue's PPD and
# write their temporary files below this folder.
chmod 755 "$work"
# shellcheck source=../../scripts/private-cupsd.sh
. "$here/scripts/private-cupsd.sh"
listener_pid=
cleanup() {
  private_cupsd_stop "$work/cupsd"
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null || true
  dpkg --purge "$package" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\.||' >"$work/files"
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
echo "ok: dpkg -i installs the package"

mkdir -p "$work/cupsd/tmp" "$work/home"
chmod 1777 "$work/cupsd/tmp"
private_cupsd_start "$work/cupsd"
lpinfo -m >"$work/models" 2>&1 || true
model="$(awk '/ZR450-9/ && /zr450-9/ {print $1; exit}' "$work/models")"
[ -n "$model" ] || { cat "$work/models" >&2; fail "lpinfo -m lists the driver"; }
echo "ok: lpinfo -m lists the driver as $model"

# A printer on a loopback port: keeps what one connection sends in FILE.
listen_once() {
  python3 - "$1" "$2" <<'PY' &
import socket, sys
port, path = int(sys.argv[1]), sys.argv[2]
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", port))
server.listen(1)
server.settimeout(120)
connection, _ = server.accept()
connection.settimeout(60)
with open(path, "wb") as out:
    while True:
        data = connection.recv(65536)
        if not data:
            break
        out.write(data)
PY
}
wait_for_job() {
  local pid="$1" _
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
}
# The last choice of each of the panel's options in a printer's stream.
final_choices() {
  grep -a -o '%%BeginFeature: \*VX[A-Za-z]* [^[:space:]]*' "$1" | sed 's/^%%BeginFeature: \*//' |
    awk '{last[$1] = $2} END {for (k in last) print k, last[k]}' | sort
}

port="$(private_cupsd_free_port)"
listen_once "$port" "$work/received"
listener_pid=$!
lpadmin -p ZR450 -E -v "socket://127.0.0.1:$port" -m "$model" || fail "lpadmin -m $model makes a queue"
echo "ok: lpadmin -m makes a queue"

(cd "$work" && QT_QPA_PLATFORM=offscreen HOME="$work/home" ZR450_HOME="$work/home" \
  /usr/bin/pde-host --printer ZR450 run view restore 'select menu_Brightness 3' \
  "submit $here/examples/test.pdf") >"$work/job" || fail "the installed pde-host prints to the queue"
wait_for_job "$listener_pid"
grep -q 'userdict /VXBrightness /Plus1 put' "$work/received" 2>/dev/null ||
  { cat "$work/job" "$work/cupsd/log/error_log" >&2; head -c 600 "$work/received" >&2; fail "the printer receives the PPD's code of the chosen brightness"; }
echo "ok: the printer receives the job with the PPD's option code"

# The same visible choice from another client: the installed filter gives
# its job the panel's preset, so the 27 final choices are the same.
port="$(private_cupsd_free_port)"
listen_once "$port" "$work/received-lp"
listener_pid=$!
lpadmin -p ZR450Lp -E -v "socket://127.0.0.1:$port" -m "$model" || fail "lpadmin -m $model makes a second queue"
lp -d ZR450Lp -o VXBrightness=Plus1 "$here/examples/test.pdf" >/dev/null || fail "lp prints to the queue"
wait_for_job "$listener_pid"
final_choices "$work/received" >"$work/choices-panel"
final_choices "$work/received-lp" >"$work/choices-lp"
[ "$(wc -l <"$work/choices-panel")" -eq 27 ] && diff "$work/choices-panel" "$work/choices-lp" ||
  { cat "$work/cupsd/log/error_log" >&2; fail "a job from lp carries the panel's 27 final choices"; }
echo "ok: a job from lp carries the same 27 final choices as the panel's, through the installed filter"
private_cupsd_stop "$work/cupsd"

dpkg --purge "$package" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --purge"; }
left=0
while read -r f; do
  case "$f" in
    */zr450-9/ | */zr450-9/*/ | */$package/) ;;  # the package's own folders
    */) continue ;;                              # folders others share (/usr/bin/ ...)
  esac
  if [ -e "$f" ]; then
    echo "left behind: $f" >&2
    left=1
  fi
done <"$work/files"
[ "$left" -eq 0 ] || fail "dpkg --purge leaves no file of the package"
echo "ok: dpkg --purge leaves no file behind"
