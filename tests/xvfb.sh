# Sourced by the real-window tests and benchmarks (POSIX sh).
#
# need_tools TOOL...   exits 77 (skipped) when a tool is missing
# start_xvfb WORK      starts a virtual X server on a free display, sets and
#                      exports DISPLAY and xvfb_pid; on failure calls the
#                      caller's fail function (or exits 1)
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
    done
}

start_xvfb() {
    # The server chooses a free display and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.txt" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$1/display" ]; then
        if command -v fail >/dev/null 2>&1; then fail "Xvfb did not start: $(cat "$1/xvfb.txt")"; fi
        echo "Xvfb did not start: $(cat "$1/xvfb.txt")"; exit 1
    fi
    DISPLAY=":$(head -n 1 "$1/display")"
    export DISPLAY
}
