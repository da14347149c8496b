#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, and
# nothing when every one of them is already there.
set -euo pipefail

packages=(
  cmake g++ pkg-config
  libcups2-dev cups cups-client cups-ipp-utils
  libsnmp-dev snmpd snmp
  libplist-dev libexpat1-dev
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev libxkbcommon-dev
  qt6-image-formats-plugins
  # the print preview draws PDF pages with Poppler; PostScript goes through Ghostscript
  libpoppler-qt6-dev ghostscript
  # the window part has fontconfig read its configuration while it starts
  libfontconfig-dev
  libavahi-client-dev avahi-daemon avahi-utils dbus iproute2
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  # the accessibility bus and its Python client, for the screen-reader test
  at-spi2-core python3-pyatspi
  # Japanese glyphs, so the Japanese texts are measured and drawn as shown
  fonts-ipafont-gothic
  # Qt's own texts (message box buttons, file dialog) in the user's language
  qt6-translations-l10n
  python3
  # the fault tests: strace's injection, and xmllint for the files written back
  strace libxml2-utils
  # the Debian package and its checks
  debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream man-db
  cups-filters ghostscript poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
