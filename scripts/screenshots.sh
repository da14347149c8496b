#!/usr/bin/env bash
# Regenerates the README's pictures with pde-host's screenshot step: the
# Color Options face, the advanced face, the profile management window, a
# conflict and a disabled control's tooltip, on the example printer. The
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

"$host" run view restore willShow "screenshot $images/color-options.png"
"$host" run view restore willShow "${custom[@]}" "screenshot $images/advanced-color-options.png"
# A USB printer is not walked, so the window lists what the user adds.
"$host" --device-uri usb://ZR450-9 run view restore willShow "${custom[@]}" \
  'click button_ManageProfile' 'click _addButton' 'type _fileNameEdit PROOF.ICC' \
  'type _profileNameEdit Proof' 'click _localOK' 'select-row _profileTableView 0' \
  "screenshot $images/profile-window.png" 'click profileWindowCancel'
# The example PPD keeps economy printing and glossy mode apart.
"$host" run view restore willShow 'check check_EconomyPrint 1' 'check check_GlossyMode 1' \
  'hover check_GlossyMode' "screenshot $images/conflict.png"
"$host" run view restore willShow 'check check_ColorAsGrayscale 1' "${custom[@]}" \
  'hover menu_iRGBSource' "screenshot $images/disabled-tooltip.png"
echo "pictures written to $images"
