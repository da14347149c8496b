#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the demo on the
# example printer (the dialog in a window when there is a display, else a
# scripted session that prints the summary and writes demo.png).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
# The icon of profiles present on the printer and the profile folder live
# outside the bundle; a missing right to install them only costs the icon.
./scripts/install-printer-files.sh || echo "run.sh: printer files not installed (no rights?)" >&2
exec ./build/pde-host demo "$@"
