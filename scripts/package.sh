#!/usr/bin/env bash
# Builds the Debian package printer-driver-zr450-9 with Debian's own tools
# (debhelper's CMake build, dpkg-buildpackage -us -uc -b) in build-package/,
# and prints the path of the .deb on its last line.
#
# The project's files are copied into build-package/zr450-9 with their
# times, and the package's CMake build folder there is kept between runs, so
# a second run builds only what changed. No tests run inside the package
# build (DEB_BUILD_OPTIONS=nocheck; the product alone is built).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/build-package"
source_copy="$out/zr450-9"

mkdir -p "$source_copy"
# Everything but the kept build folder goes, so that removed files and the
# last run's debhelper stamps do not linger.
find "$source_copy" -mindepth 1 -maxdepth 1 ! -name 'obj-*' -exec rm -rf {} +
# The files git knows of and the new ones it does not ignore; a tree without
# git (an unpacked archive) gives all of its files but the build trees.
project_files() {
  if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$here" ls-files -z --cached --others --exclude-standard
  else
    (cd "$here" && find . \( -path './build*' -o -path ./.git -o -path ./demo.png -o -name '*.swp' \
      -o -name __pycache__ \) -prune -o \
      \( -type f -o -type l \) -printf '%P\0')
  fi
}
(cd "$here" && project_files |
  xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
  tar --null --files-from=- -cf -) | tar -xpf - -C "$source_copy"
rm -f "$out"/printer-driver-zr450-9_*.deb "$out"/zr450-9_*.buildinfo "$out"/zr450-9_*.changes

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-nocheck parallel=$(nproc)}"
(cd "$source_copy" && dpkg-buildpackage -us -uc -b --no-pre-clean) >"$out/dpkg-buildpackage.log" 2>&1 || {
  tail -n 40 "$out/dpkg-buildpackage.log" >&2
  echo "package.sh: dpkg-buildpackage failed; the whole log is $out/dpkg-buildpackage.log" >&2
  exit 1
}

deb="$(ls "$out"/printer-driver-zr450-9_*.deb)"
echo "$deb"
