#!/usr/bin/env bash
# Installs what is missing, builds, and runs Kelbo beside the stand-in Illustrator with the demo scripts.
# With a display: both windows open; click the stand-in Illustrator and Kelbo's panel lists its scripts.
# Without one: runs on a virtual display, brings the stand-in to the front, and saves a screenshot of the
# panel (its path is printed); when the panel does not show, it says why and exits 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KELBO_BUILD_DIR:-$root/build}"

if [ "${1:-}" != "--inner" ]; then
    bash "$root/tools/install-deps.sh"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --parallel "${KELBO_JOBS:-$(nproc)}" --target Kelbo
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash "$0" --inner --headless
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
    # A session folder of its own, gone with the run: Qt warns when there is none, and Kelbo keeps its
    # session's socket there, so this Kelbo never meets one the user runs.
    export XDG_RUNTIME_DIR="$run_dir/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    # A fresh home: the demo starts from Kelbo's defaults and leaves the user's settings alone.
    export HOME="$run_dir/home" XDG_DATA_HOME="$run_dir/home/.local/share" XDG_CONFIG_HOME="$run_dir/home/.config"
    mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    # A stand-in desktop of its own: with the user's, the stand-in could join another Kelbo of this user
    # (one the user runs, or another run's) and this one's panel would never show.
    export KELBO_STANDIN_WORKSPACE="kelbo-run-${run_dir##*.}"
    source "$root/tools/lib/window-manager.sh"
    start_window_manager || { echo "the virtual display has no window manager: nothing to show" >&2; exit 1; }
    pids+=("$wm_pid")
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

# Headless: once both are on the stand-in desktop, bring Illustrator to the front and take a picture of the
# panel that shows beside it.
# Outside the run's folder, which goes with the run.
shot="$build/kelbo-panel.png"
rm -f "$shot"
# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        kill -0 "$kelbo" 2>/dev/null || return 1
        sleep 0.2
    done
}
fail() {
    echo "Kelbo's panel did not appear: $1. No screenshot was taken." >&2
    if kill -0 "$kelbo" 2>/dev/null; then
        local windows="" w
        for w in $(xdotool search --pid "$kelbo" 2>/dev/null); do
            windows+="${windows:+,} $w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(xwininfo -id "$w" 2>/dev/null |
                sed -n 's/.*Map State: //p')"
        done
        echo "Kelbo's windows:${windows:- none}; the active window: $(xdotool getactivewindow getwindowname 2>&1)" >&2
    else
        echo "Kelbo has ended." >&2
    fi
    exit 1
}
wait_for 60 xdotool search --onlyvisible --name " \(stand-in\)$" ||
    fail "the stand-in Illustrator's window was not shown"
wait_for 60 grep -q '"joined"' "$run_dir/standin.log" || fail "the stand-in Illustrator did not join Kelbo's desktop"
panel_shown() { xdotool search --onlyvisible --all --pid "$kelbo" --name "^Script$"; }
# Asked again while the panel has not shown: Kelbo may still be starting when the first request comes.
for _ in 1 2 3 4 5 6; do
    echo activate >&3
    if wait_for 10 panel_shown; then break; fi
done
panel=$(panel_shown 2>/dev/null | head -n 1) || true
[ -n "$panel" ] || fail "no panel window was shown beside the stand-in Illustrator"
# Shown is not yet drawn: a window just mapped is one colour until its first paint reaches the screen.
panel_drawn() {
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    [ "$(import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format '%k' info:- 2>/dev/null)" -gt 8 ]
}
wait_for 30 panel_drawn || fail "the panel window stayed blank"
import -window root "$shot"
echo "Screenshot of the panel: $shot"
