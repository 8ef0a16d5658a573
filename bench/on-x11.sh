#!/usr/bin/env bash
# Runs a benchmark on the X11 platform as users have it: a virtual display of its own (Xvfb, 1280x800, 24
# bits) with the openbox window manager and a D-Bus session bus, QT_QPA_PLATFORM=xcb.
# Usage: bench/on-x11.sh PROGRAM [ARGS...]
set -euo pipefail

if [ -z "${KELBO_BENCH_X11_INNER:-}" ]; then
    export KELBO_BENCH_X11_INNER=1
    # Without a session bus, the first Qt program on the display would start one through dbus-launch while
    # the clock runs; a desktop has one.
    exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- bash "$0" "$@"
fi
unset KELBO_BENCH_X11_INNER

source "$(dirname "$0")/../tools/lib/window-manager.sh"
trap 'kill "${wm_pid:-}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
start_window_manager

QT_QPA_PLATFORM=xcb "$@"
