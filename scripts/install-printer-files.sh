#!/usr/bin/env bash
# Puts the printer's files outside the plug-in bundle into a folder: the icon
# of profiles present on the printer (Icons/) and the folder the profile
# window's Browse opens (Profiles/). The build tree and `cmake --install` do
# this themselves; this is for a panel built with -DZR_PRINTER_FILES_DIR=FOLDER
# whose folder is filled by hand. Running it again changes nothing.
#
# usage: install-printer-files.sh FOLDER [ICON]   (default ICON: resources/fileExistZR450-9.icns)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -lt 1 ]; then
  echo "usage: install-printer-files.sh FOLDER [ICON]" >&2
  exit 2
fi
printer_root="$1"
icon_source="${2:-$here/../resources/fileExistZR450-9.icns}"
icon_folder="$printer_root/Icons"
icon_target="$icon_folder/fileExistZR450-9.icns"
profiles_folder="$printer_root/Profiles"

if [ ! -f "$icon_source" ]; then
  echo "install-printer-files: no icon at $icon_source" >&2
  exit 1
fi

install -d -m 0755 "$icon_folder" "$profiles_folder"
if ! cmp -s "$icon_source" "$icon_target"; then
  install -m 0644 "$icon_source" "$icon_target"
fi
