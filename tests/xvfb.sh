# shellcheck shell=sh
# Sourced by the real-window tests and benchmarks (POSIX sh). A script names
# its program (start_work), starts the virtual X server and the program in it,
# talks to the program's window and waits for it to end; whatever still runs
# when the script ends is stopped and the work folder removed.

# need_tools TOOL...   exits 77 (skipped) when a tool is missing
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
    done
}

# start_work PROGRAM   makes the work folder $work (named after the script)
#                      for runs of PROGRAM; when the script ends (or gets
#                      SIGHUP, SIGINT or SIGTERM) stops the program, the
#                      processes in $helper_pids and the X server, and removes
#                      $work (kept, and named, when KEEP_WORK is set)
start_work() {
    program=$1
    program_name=$(basename "$1")
    program_pid=""
    helper_pids=""
    xvfb_pid=""
    work=$(mktemp -d "${TMPDIR:-/tmp}/$(basename "$0" .sh).XXXXXX") || exit 1
    trap end_work EXIT
    trap 'exit 2' HUP INT TERM
}

end_work() {
    stop_process "$program_pid"
    for pid in $helper_pids; do
        stop_process "$pid"
    done
    stop_process "$xvfb_pid"
    wait 2>/dev/null
    if [ -n "${KEEP_WORK:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}

# fail MESSAGE...      stops the program (so that its output is complete),
#                      prints the message, the last 40 lines of the program's
#                      output and its errors, and exits 1
fail() {
    echo "FAIL: $*"
    stop_process "$program_pid"
    program_pid=""
    echo "--- $program_name output:"; tail -n 40 "$work/out.txt" 2>/dev/null
    echo "--- $program_name errors:"; cat "$work/err.txt" 2>/dev/null
    exit 1
}

# copy_demo DIR FILE   copies the demo folder DIR to $work/data; exits 77
#                      (skipped) when DIR holds no FILE
copy_demo() {
    [ -f "$1/$2" ] || { echo "skipped: no demo data in $1"; exit 77; }
    cp -r "$1" "$work/data" || fail "cannot copy the demo data"
}

# wait_until SECONDS COMMAND [ARG...]
#                      runs COMMAND every 0.1 s until it succeeds; returns 1
#                      when it still fails after SECONDS
wait_until() {
    tries=$(($1 * 10))
    shift
    until "$@"; do
        [ "$tries" -gt 0 ] || return 1
        tries=$((tries - 1))
        sleep 0.1
    done
}

# ended PID            succeeds when the process PID is gone
ended() {
    ! kill -0 "$1" 2>/dev/null
}

# start_xvfb [WxH]     starts a virtual X server (screen 1600x1200 unless
#                      given) on a free display, sets xvfb_pid, exports DISPLAY
#                      and XDG_STATE_HOME and XDG_CONFIG_HOME as $work/state
#                      and $work/config (the editor's recovery files and
#                      settings stay out of the user's home)
# shellcheck disable=SC2120  # the size is optional
start_xvfb() {
    # The server chooses a free display and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 "${1:-1600x1200}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
    xvfb_pid=$!
    wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
    DISPLAY=":$(head -n 1 "$work/display")"
    XDG_STATE_HOME="$work/state"
    XDG_CONFIG_HOME="$work/config"
    export DISPLAY XDG_STATE_HOME XDG_CONFIG_HOME
}

# start_program ARG... starts the program with the arguments in the
#                      background, its output in $work/out.txt and
#                      $work/err.txt, its sound through SDL's $audio_driver
#                      (dummy unless set); sets program_pid, then waits for
#                      its window, gives it the keyboard and sets window
# shellcheck disable=SC2120  # a program may need no arguments
start_program() {
    # In a sanitizer build, the X, GL and D-Bus libraries SDL loads leave
    # allocations behind at exit that are not ours; leaks are checked headless.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER="${audio_driver:-dummy}" \
        "$program" "$@" >"$work/out.txt" 2>"$work/err.txt" &
    program_pid=$!
    window=$(find_window "KAF Animation Editor") || fail "no $program_name window appeared"
    focus_window "$window" || fail "cannot focus the $program_name window"
}

# wait_program SECONDS waits at most SECONDS for the program to end; then sets
#                      status to its exit status and clears program_pid, or
#                      returns 1 when it still runs
wait_program() {
    wait_until "$1" ended "$program_pid" || return 1
    wait "$program_pid"
    # shellcheck disable=SC2034  # read by the script
    status=$?
    program_pid=""
}

# send_keys MS KEY...  types the keys (xdotool key names) into the focused
#                      window MS milliseconds apart; fails after 10 s
send_keys() {
    delay=$1
    shift
    timeout 10 xdotool key --delay "$delay" "$@" || fail "xdotool key $* failed"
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
    wait_until 2 ended "$1" || kill -9 "$1" 2>/dev/null
}
