#!/usr/bin/env bash
# Installs what is missing, builds, and runs Kelbo beside the stand-in Illustrator with the demo scripts.
# With a display: both windows open; click the stand-in Illustrator and Kelbo's panel lists its scripts.
# Without one: runs on a virtual display, brings the stand-in to the front, and saves a screenshot of the
# panel (its path is printed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KELBO_BUILD_DIR:-$root/build}"

if [ "${1:-}" != "--inner" ]; then
    bash "$root/tools/install-deps.sh"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --parallel "${KELBO_JOBS:-$(nproc)}" --target Kelbo
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --inner --headless
    fi
    exec bash "$0" --inner
fi

headless=false
[ "${2:-}" = "--headless" ] && headless=true
export PATH="$build/standin/bin:$PATH" # the stand-in osascript
export QT_QPA_PLATFORM=xcb
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/kelbo-run.XXXXXX")
pids=()
cleanup() {
    exec 3>&- 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$run_dir"
}
trap cleanup EXIT

if $headless; then
    # A fresh home: the demo starts from Kelbo's defaults and leaves the user's settings alone.
    export HOME="$run_dir/home" XDG_DATA_HOME="$run_dir/home/.local/share" XDG_CONFIG_HOME="$run_dir/home/.config"
    mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    openbox >/dev/null 2>&1 &
    pids+=($!)
fi

# The build's copy of the demo: it carries the application icon made at build time.
bundle="$build/standin/demo/Adobe Illustrator 2025/Adobe Illustrator 2025.app"
mkfifo "$run_dir/standin.in"
"$build/standin/bin/illustrator-standin" --bundle "$bundle" --log "$run_dir/standin.log" <"$run_dir/standin.in" &
pids+=($!)
exec 3>"$run_dir/standin.in" # keeps the stand-in's input open for commands
"$build/Kelbo.app/Contents/MacOS/Kelbo" &
kelbo=$!
pids+=($kelbo)

if ! $headless; then
    echo "Kelbo is running. Click the \"Adobe Illustrator\" stand-in window to bring it to the front;"
    echo "Kelbo's script panel lists the demo scripts. Double-click one to run it. Quit Kelbo to end."
    wait "$kelbo" || true
    exit 0
fi

# Headless: let both join the stand-in desktop, bring Illustrator to the front, wait for the panel.
sleep 3
echo activate >&3
# Outside the run's folder, which goes with the run.
shot="$build/kelbo-panel.png"
for _ in $(seq 1 40); do
    sleep 0.5
    if xdotool search --onlyvisible --class Kelbo >/dev/null 2>&1; then break; fi
done
sleep 1
import -window root "$shot"
echo "Screenshot of the panel: $shot"
