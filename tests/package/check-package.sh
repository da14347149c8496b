#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built: lintian (no error,
# no warning), its file list, and, unpacked into a temporary root, that the
# unpacked pde-host runs from another folder with its own bundle and PPD,
# the desktop entry and the AppStream metadata validate and CUPS accepts the
# PPD. Only with CI=true (a throwaway machine) it also installs the package,
# finds the driver with lpinfo -m, makes a queue with lpadmin -m on a private
# scheduler, prints to it from pde-host and from lp (the same final choices
# of the panel's options through the installed filter) and purges the
# package, checking that no file of it is left.
#
# usage: check-package.sh DEB
set -euo pipefail

deb="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() {
  local name="$1"
  shift
  if "$@" >"$work/out" 2>&1; then
    passes=$((passes + 1))
    echo "ok: $name"
  else
    failures=$((failures + 1))
    echo "FAILED: $name" >&2
    sed 's/^/  /' "$work/out" >&2
  fi
}

ppd_path=usr/share/ppd/zr450-9/ZR450-9.ppd
expected_files=(
  ./usr/bin/pde-host
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zr450-9/pde-host-ui"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zr450-9/pde-host-pdf.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zr450-9/pde-host-page"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zr450-9/pde-host-pages.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zr450-9/pde-host-printers.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zr450-9/ZR450ColorOptions.plugin/Contents/Info.plist"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zr450-9/ZR450ColorOptions.plugin/Contents/Linux/libZR450ColorOptions.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zr450-9/ZR450ColorOptions.plugin/Contents/Resources/de.lproj/Localizable.strings"
  "./$ppd_path"
  ./usr/lib/cups/filter/zr450-9-color-options
  ./usr/share/zr450-9/Icons/fileExistZR450-9.icns
  ./usr/share/zr450-9/Profiles/
  ./usr/share/man/man1/pde-host.1.gz
  ./usr/share/icons/hicolor/48x48/apps/zr450-9-pde-host.png
  ./usr/share/doc/printer-driver-zr450-9/copyright
)

lintian_clean() {
  lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian"
  [ "${PIPESTATUS[0]}" -eq 0 ] && ! grep -q '^[EW]:' "$work/lintian"
}

holds_every_file() {
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
  cat "$work/files"
  local f missing=0
  for f in "${expected_files[@]}"; do
    grep -qxF "$f" "$work/files" || { echo "missing: $f"; missing=1; }
  done
  ! grep -q '^\./usr/lib/debug' "$work/files" || { echo "debugging files in the package"; missing=1; }
  [ "$missing" -eq 0 ]
}

runs_unpacked_from_another_folder() {
  local home="$work/home"
  mkdir -p "$home" "$work/elsewhere"
  (cd "$work/elsewhere" &&
    env -u CUPS_SERVER QT_QPA_PLATFORM=offscreen HOME="$home" ZR450_HOME="$home" \
      "$work/root/usr/bin/pde-host" run view summary) >"$work/summary"
  cat "$work/summary"
  grep -q '"Quick Color":"Standard"' "$work/summary"
}

a_missing_bundle_is_named_at_its_installed_place() {
  # A missing bundle is named at the installed place below the program's tree.
  local bundle
  bundle="$(echo "$work"/root/usr/lib/*/zr450-9/ZR450ColorOptions.plugin)"
  mv "$bundle" "$work/lib-away"
  local status=0
  (cd "$work/elsewhere" && QT_QPA_PLATFORM=offscreen HOME="$work/home" ZR450_HOME="$work/home" \
    "$work/root/usr/bin/pde-host" run view) 2>"$work/err" || status=$?
  mv "$work/lib-away" "$bundle"
  cat "$work/err"
  [ "$status" -ne 0 ] && grep -qF "$work/root/usr/lib/" "$work/err"
}

dpkg-deb -x "$deb" "$work/root"
check "lintian reports no error and no warning" lintian_clean
check "the package holds the program, the bundle, the PPD, the filter, the printer files, the manual page, the icons" holds_every_file
check "the unpacked pde-host runs view summary from another folder" runs_unpacked_from_another_folder
check "the unpacked pde-host names a missing bundle at its place below its own tree" a_missing_bundle_is_named_at_its_installed_place
check "the desktop entry validates" sh -c 'desktop-file-validate "$1"/usr/share/applications/*.desktop' sh "$work/root"
check "the AppStream metadata validates" sh -c 'appstreamcli validate --no-net "$1"/usr/share/metainfo/*.metainfo.xml' sh "$work/root"
# -R: the filter the PPD names is looked for in the package's own tree.
check "cupstestppd passes the installed PPD, its filter in the package" \
  cupstestppd -W all -R "$work/root" "$work/root/$ppd_path"
check "the manual page has no formatting errors" sh -c \
  'out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)"; echo "$out"; [ -z "$out" ]' \
  sh "$work/root/usr/share/man/man1/pde-host.1.gz"

if [ "${CI:-}" = "true" ]; then
  "$here/tests/package/check-installed-package.sh" "$deb" && passes=$((passes + 1)) || failures=$((failures + 1))
else
  echo "skipped: installing the package (only where CI=true, a throwaway machine)"
fi

echo "package: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
