#!/usr/bin/env bash
# Regenerates the README's pictures with pde-host's screenshot step: the
# Color Options face, the advanced face and the profile management window in
# English (color-options.png, ...) and in German, French and Japanese
# (color-options-de.png, ...), a conflict and a disabled control's tooltip,
# on the example printer; the print dialog and its panes (pane-*.png, in
# English and German) on a private scheduler's queues, and its print preview
# in colour and in grayscale. The
# session runs with a throwaway home so that the user's profile list is never
# touched.
#
# usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
build="${1:-$root/build}"
host="$build/pde-host"
images="$root/docs/images"

if [ ! -x "$host" ]; then
  echo "no $host: build the project first (./run.sh or cmake --build build)" >&2
  exit 1
fi
mkdir -p "$images"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export ZR450_HOME="$home" QT_QPA_PLATFORM=offscreen

custom=('select menu_QuickColor 3' 'click button_AdvanceColorOptions')

# Each face and the profile window in one language: SUFFIX names the
# pictures ("" for English), LOCALE is the user's locale (it need not be
# installed: the bundle's tables and the PPD's translations are chosen by
# its name).
faces() {
  local suffix="$1" locale="$2"
  local host_in=(env -u LC_MESSAGES -u LANGUAGE "LC_ALL=$locale" "$host")
  "${host_in[@]}" run view restore willShow "screenshot $images/color-options$suffix.png"
  "${host_in[@]}" run view restore willShow "${custom[@]}" \
    "screenshot $images/advanced-color-options$suffix.png"
  # A USB printer is not walked, so the window lists what the user adds.
  "${host_in[@]}" --device-uri usb://ZR450-9 run view restore willShow "${custom[@]}" \
    'click button_ManageProfile' 'click _addButton' 'type _fileNameEdit PROOF.ICC' \
    'type _profileNameEdit Proof' 'click _localOK' 'select-row _profileTableView 0' \
    "screenshot $images/profile-window$suffix.png" 'click profileWindowCancel'
}
faces "" C.UTF-8
faces -de de_DE.UTF-8
faces -fr fr_FR.UTF-8
faces -ja ja_JP.UTF-8
# The example PPD keeps economy printing and glossy mode apart.
"$host" run view restore willShow 'check check_EconomyPrint 1' 'check check_GlossyMode 1' \
  'hover check_GlossyMode' "screenshot $images/conflict.png"
"$host" run view restore willShow 'check check_ColorAsGrayscale 1' "${custom[@]}" \
  'hover menu_iRGBSource' "screenshot $images/disabled-tooltip.png"

# The print dialog on a private scheduler's queues: the default, another
# model's queue, and a paused ZR450-9 queue; then without any scheduler.
# With a display (xvfb-run scripts/screenshots.sh) the dialog is drawn by it.
source "$here/private-cupsd.sh"
cups="$(mktemp -d)"
trap 'private_cupsd_stop "$cups"; rm -rf "$home" "$cups"' EXIT
# The example PPD's filter is the build tree's.
private_cupsd_start "$cups" "$(dirname "$host")/cups-root/usr/lib/cups/filter"
lpadmin -h "$CUPS_SERVER" -p Laser -E -v file:/dev/null -P "$root/tests/fixtures/host/other_model.ppd" \
  -D "Front desk laser" -L "Room 2" 2>/dev/null
lpadmin -h "$CUPS_SERVER" -p ZR450 -E -v file:/dev/null -P "$root/examples/ZR450-9.ppd" \
  -D "ZR450-9 colour laser" -L "Print room" 2>/dev/null
lpadmin -h "$CUPS_SERVER" -d Laser
cupsdisable -h "$CUPS_SERVER" ZR450
host="$(cd "$(dirname "$host")" && pwd)/pde-host"
dialog=("$host")
if [ -n "${DISPLAY:-}" ]; then dialog=(env -u QT_QPA_PLATFORM "$host"); fi
cd "$root"  # the file field shows the path as given
file=examples/test.pdf
"${dialog[@]}" --file "$file" dialog "screenshot $images/dialog-other-model.png"
"${dialog[@]}" --printer ZR450 --file "$file" dialog printer-list \
  "screenshot $images/dialog-printer-list.png"
# Each pane of the dialog, in English and in German: Layout, Paper Handling,
# Printer Features (another model's options) and the Summary.
for lang in "":C.UTF-8 -de:de_DE.UTF-8; do
  suffix="${lang%%:*}" locale="${lang#*:}"
  in_locale=(env -u LC_MESSAGES -u LANGUAGE "LC_ALL=$locale" "${dialog[@]}")
  "${in_locale[@]}" --printer ZR450 --file "$file" dialog 'pane 0' 'select dialog_numberUp 2' \
    "screenshot $images/pane-layout$suffix.png" 'pane 1' \
    "screenshot $images/pane-paper-handling$suffix.png" 'pane 4' \
    "screenshot $images/pane-summary$suffix.png"
  "${in_locale[@]}" --printer Laser --file "$file" dialog 'select dialog_duplex 1' 'pane 2' \
    'select dialog_feature_InputSlot 2' "screenshot $images/pane-printer-features$suffix.png"
done
# The preview of a colourful page, in colour and in grayscale, and the
# dialog that shows it.
"${dialog[@]}" --printer ZR450 --file examples/color-test-page.pdf dialog \
  "preview $images/preview-colour.png" "screenshot $images/dialog-preview.png" \
  'check check_ColorAsGrayscale 1' "preview $images/preview-grayscale.png"
# A network printer's status and supplies: a socket printer on a loopback
# address of its own and an snmpd beside it serving the Printer MIB of
# tests/fixtures/host/printer_supplies.mib on SNMP's port (so only as root);
# the scheduler's backend reads them as it prints a job.
if [ "$(id -u)" = 0 ]; then
  mib_host=127.0.0.77 snmp="$cups/snmp"
  mkdir -p "$snmp"
  { echo "agentaddress udp:$mib_host:161"; echo "rocommunity public 127.0.0.1"
    echo "smuxsocket 127.0.0.1"
    grep -v '^#' "$root/tests/fixtures/host/printer_supplies.mib" |
      sed -E 's/^([^ ]+) octet_str (.*)$/override \1 octet_str "\2"/; t; s/^/override /'
  } >"$snmp/snmpd.conf"
  snmpd -f -Lo -C -c "$snmp/snmpd.conf" -p "$snmp/pid" >"$snmp/log" 2>&1 &
  python3 -c 'import socket,sys
s=socket.socket(); s.bind((sys.argv[1], 0)); s.listen(1); print(s.getsockname()[1], flush=True)
while True:
    c=s.accept()[0]
    while c.recv(65536): pass
    c.close()' "$mib_host" >"$snmp/port" &
  sink=$!
  while [ ! -s "$snmp/port" ]; do sleep 0.1; done
  lpadmin -h "$CUPS_SERVER" -p Office -E -v "socket://$mib_host:$(cat "$snmp/port")" \
    -P "$root/tests/fixtures/host/other_model.ppd" -D "Colour laser" -L "Room 3" 2>/dev/null
  lp -h "$CUPS_SERVER" -d Office -t supplies "$file" >/dev/null
  for _ in $(seq 300); do [ -z "$(lpstat -h "$CUPS_SERVER" -o Office)" ] && break; sleep 0.1; done
  cupsdisable -h "$CUPS_SERVER" -r "Paper jam in tray 2" Office
  "${dialog[@]}" --printer Office --file "$file" dialog \
    "screenshot $images/dialog-printer-status.png"
  LC_ALL=de_DE.UTF-8 "${dialog[@]}" --printer Office --file "$file" dialog \
    "screenshot $images/dialog-printer-status-de.png"
  kill "$sink" "$(cat "$snmp/pid")"
fi
private_cupsd_stop "$cups"
CUPS_SERVER=127.0.0.1:1 "${dialog[@]}" --ppd examples/ZR450-9.ppd --file "$file" dialog \
  "screenshot $images/dialog-no-scheduler.png"
echo "pictures written to $images"
