#!/usr/bin/env bash
# Installs what is missing, builds Kelbo and runs every test (unit, e2e and x11) under a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
build="${KELBO_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DKELBO_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
export QT_QPA_PLATFORM=offscreen
xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
