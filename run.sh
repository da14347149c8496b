#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the demo on the
# example printer (the dialog in a window when there is a display, else a
# scripted session that prints the summary and writes demo.png).
# It writes only into the project: the build tree holds its own copy of the
# printer's files (build/share/zr450-9), which the bundle built there uses.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/pde-host demo "$@"
