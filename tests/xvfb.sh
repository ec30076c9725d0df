# Sourced by the real-window tests and benchmarks (POSIX sh).
#
# need_tools TOOL...   exits 77 (skipped) when a tool is missing
# start_xvfb WORK [WxH]  starts a virtual X server (screen 1600x1200 unless
#                      given) on a free display, sets and exports DISPLAY and
#                      xvfb_pid, and XDG_STATE_HOME as WORK/state (the
#                      editor's recovery files stay out of the user's home);
#                      on failure calls the caller's fail function (or exits 1)
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
    done
}

start_xvfb() {
    # The server chooses a free display and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 "${2:-1600x1200}x24" -nolisten tcp 3>"$1/display" 2>"$1/xvfb.txt" &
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
    XDG_STATE_HOME="$1/state"
    export DISPLAY XDG_STATE_HOME
}

# find_window NAME     prints the id of the visible window called NAME once
#                      the same one has been seen twice 0.2 s apart (SDL may
#                      replace its first window with one for its renderer);
#                      fails after about 20 s
find_window() {
    last=""
    for _ in $(seq 100); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        if [ -n "$found" ] && [ "$found" = "$last" ] &&
            xdotool getwindowgeometry "$found" >/dev/null 2>&1; then
            echo "$found"
            return 0
        fi
        last=$found
        sleep 0.2
    done
    return 1
}

# focus_window ID      gives the window the keyboard, waiting at most 10 s
focus_window() {
    timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null || timeout 10 xdotool windowfocus "$1"
}

# stop_process PID     ends a process: asked first, killed after 2 s (an
#                      editor holding unsaved changes asks before it quits)
stop_process() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 20); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null
}
