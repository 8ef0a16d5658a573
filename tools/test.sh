#!/usr/bin/env bash
# Installs what is missing, builds Kelbo, runs each fuzz target for a short bounded time
# (KELBO_FUZZ_SECONDS per target; 0 skips them), then every test (unit, e2e and x11) under a virtual display.
# With KELBO_SANITIZE=1 it builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own (KELBO_SANITIZE_BUILD_DIR, default build-asan) and runs the tests there; any
# finding fails the test that met it. KELBO_JOBS caps the build and test jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
jobs="${KELBO_JOBS:-$(nproc)}"
sanitize="${KELBO_SANITIZE:-0}"
if [ "$sanitize" != 0 ]; then
    build="${KELBO_SANITIZE_BUILD_DIR:-$root/build-asan}"
    cmake -S "$root" -B "$build" -G Ninja -DKELBO_BUILD_TESTS=ON -DKELBO_SANITIZE=ON >/dev/null
    # The fuzz targets run sanitized in the ordinary run already.
    fuzz_seconds=0
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # Only leaks inside third-party libraries are suppressed.
    export LSAN_OPTIONS="suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0"
    # Tests that wait for other processes scale their time-outs by this (tests/support/TestTimeouts.h).
    export KELBO_TEST_TIMEOUT_FACTOR="${KELBO_TEST_TIMEOUT_FACTOR:-3}"
else
    build="${KELBO_BUILD_DIR:-$root/build}"
    cmake -S "$root" -B "$build" -G Ninja -DKELBO_BUILD_TESTS=ON >/dev/null
    fuzz_seconds="${KELBO_FUZZ_SECONDS:-12}"
fi
# The unit tests alone need neither Kelbo's own program nor the end-to-end and X11 test programs.
targets=()
if [ "$*" = "-L unit" ]; then
    targets=(--target kelbo_unit_tests)
fi
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
status=0
if [ "$fuzz_seconds" != 0 ]; then
    KELBO_FUZZ_SEED="${KELBO_FUZZ_SEED:-1}" KELBO_FUZZ_BUILD_DIR="${KELBO_FUZZ_BUILD_DIR:-$build-fuzz}" \
        KELBO_FUZZ_BUILD_JOBS="$jobs" bash "$root/tools/fuzz.sh" "$fuzz_seconds" || status=$?
fi
# The test summary comes last, so it closes the output.
(
    cd "$build"
    export QT_QPA_PLATFORM=offscreen
    # Every test process talks to the display, even offscreen (Qt's shared OpenGL context). Without
    # -noreset the server resets whenever its last client leaves and drops a client still connecting,
    # whose next write then ends it with SIGPIPE.
    xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
        ctest --output-on-failure --parallel "$jobs" --timeout 600 "$@"
) || status=$?
[ "$status" = 0 ] || echo "fuzzing or tests failed (status $status)"
exit $status
