# Sourced by the scripts that run programs on a virtual display of their own.
#
# start_window_manager [TIMEOUT_S]: starts openbox on $DISPLAY in the background, sets wm_pid, and returns
# once openbox has ended its start-up. It names itself on the root window (_NET_SUPPORTING_WM_CHECK) and
# sets the work area there (_NET_WORKAREA) well before that end, and a window mapped before it can stay
# unmapped for good; what it runs for --startup runs at that end. Returns 1, with a message, when openbox
# ends or is not ready in time.
start_window_manager() {
    local timeout=${1:-30} marks
    marks=$(mktemp -d "${TMPDIR:-/tmp}/kelbo-wm.XXXXXX")
    openbox --sm-disable --startup "touch '$marks/ready'" >/dev/null 2>&1 &
    wm_pid=$!
    local deadline=$((SECONDS + timeout)) status=0
    until [ -e "$marks/ready" ]; do
        if ! kill -0 "$wm_pid" 2>/dev/null; then
            echo "openbox ended while starting" >&2
            status=1
            break
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "openbox did not finish starting within ${timeout} s" >&2
            status=1
            break
        fi
        sleep 0.02
    done
    rm -rf "$marks"
    return $status
}
