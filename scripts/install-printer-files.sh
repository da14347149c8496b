#!/usr/bin/env bash
# Puts the printer's files outside the plug-in bundle in place: the icon of
# profiles present on the printer, and the folder the profile window's Browse
# opens. Uses sudo when not run as root; running it again changes nothing.
#
# usage: install-printer-files.sh [ICON]   (default: resources/fileExistZR450-9.icns)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
icon_source="${1:-$here/../resources/fileExistZR450-9.icns}"

printer_root="/Library/Printers/GENERIC/ZR450-9"
icon_folder="$printer_root/Icons"
icon_target="$icon_folder/fileExistZR450-9.icns"
profiles_folder="$printer_root/Profiles"

if [ ! -f "$icon_source" ]; then
  echo "install-printer-files: no icon at $icon_source" >&2
  exit 1
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

"${sudo_cmd[@]}" install -d -m 0755 "$icon_folder" "$profiles_folder"
if ! cmp -s "$icon_source" "$icon_target"; then
  "${sudo_cmd[@]}" install -m 0644 "$icon_source" "$icon_target"
fi
