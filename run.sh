#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the demo on the
# example printer (the dialog in a window when there is a display, else a
# scripted session that prints the summary and writes demo.png).
# It writes only into the project: the build tree holds its own copy of the
# printer's files (build/share/zr450-9), which the bundle built there uses.
set -euo pipefail
cd "$(dirname "$0")"
# Only what the program needs: the tests and benchmarks come with ./test.sh
# (a build tree that has them keeps them; only pde-host is built here).
./scripts/install-deps.sh --run
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ ! -f build/CMakeCache.txt ]; then
  configure+=(-DZR_BUILD_TESTS=OFF -DZR_BUILD_BENCH=OFF)
fi
cmake -S . -B build "${configure[@]}" >/dev/null
# pde-host brings its window part, its modules and the bundle.
cmake --build build -j"$(nproc)" --target pde-host
exec ./build/pde-host demo "$@"
