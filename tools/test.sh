#!/usr/bin/env bash
# Installs what is missing, builds Kelbo, runs each fuzz target for a short bounded time
# (KELBO_FUZZ_SECONDS per target; 0 skips them), then every test (unit, e2e and x11) under a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
build="${KELBO_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DKELBO_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
status=0
fuzz_seconds="${KELBO_FUZZ_SECONDS:-12}"
if [ "$fuzz_seconds" != 0 ]; then
    KELBO_FUZZ_SEED="${KELBO_FUZZ_SEED:-1}" KELBO_FUZZ_BUILD_DIR="${KELBO_FUZZ_BUILD_DIR:-$build-fuzz}" bash "$root/tools/fuzz.sh" "$fuzz_seconds" \
        || status=$?
fi
# The test summary comes last, so it closes the output.
(
    cd "$build"
    export QT_QPA_PLATFORM=offscreen
    xvfb-run -a -s "-screen 0 1280x800x24" \
        ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
) || status=$?
[ "$status" = 0 ] || echo "fuzzing or tests failed (status $status)"
exit $status
