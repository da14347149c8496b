#!/usr/bin/env bash
# Installs the Debian packages that are missing, and nothing when every one
# of them is already there.
#   install-deps.sh --run   what building and running pde-host, its window
#                           part, its modules and the bundle needs (./run.sh)
#   install-deps.sh         that and what the tests, the Debian package and
#                           its checks need besides (./test.sh)
set -euo pipefail

# Building and running the program.
run_packages=(
  cmake g++ pkg-config
  libcups2-dev
  libsnmp-dev
  libplist-dev libexpat1-dev
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev libxkbcommon-dev
  qt6-image-formats-plugins
  # the print preview draws PDF pages with Poppler; PostScript goes through Ghostscript
  libpoppler-qt6-dev ghostscript
  # a PDF to print is opened first with qpdf, as the filters open it
  libqpdf-dev
  # the window part has fontconfig read its configuration while it starts
  libfontconfig-dev
  libavahi-client-dev
  # Qt's own texts (message box buttons, file dialog) in the user's language
  qt6-translations-l10n
)

# The tests, the package and its checks, besides.
test_packages=(
  cups cups-client cups-ipp-utils
  snmpd snmp
  avahi-daemon avahi-utils dbus iproute2
  libgtest-dev libgmock-dev libbenchmark-dev
  # the fuzz runs; llvm's llvm-symbolizer names the frames that the leak
  # suppressions match
  clang libclang-rt-14-dev llvm
  xvfb xauth
  # the accessibility bus and its Python client, for the screen-reader test
  at-spi2-core python3-pyatspi
  # Japanese glyphs, so the Japanese texts are measured and drawn as shown
  fonts-ipafont-gothic
  python3
  # xmllint, which checks that the written profile files are valid XML
  libxml2-utils
  # the fault tests: strace's injection of failed calls
  strace
  # the Debian package and its checks (package.sh lists the files with git)
  build-essential git
  debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream man-db
  cups-filters poppler-utils
)

packages=("${run_packages[@]}")
case "${1:-}" in
  --run) ;;
  "") packages+=("${test_packages[@]}") ;;
  *) echo "install-deps.sh: unknown argument $1 (--run or none)" >&2; exit 2 ;;
esac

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
