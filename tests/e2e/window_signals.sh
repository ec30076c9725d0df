#!/bin/sh
# kafedit in a real X window, ended from outside: SIGTERM and SIGHUP end it
# at once, with unsaved changes first written to the rescue file (status 1)
# or, without changes, with status 0 and no rescue file; when the X server
# goes away under a window with changes, the rescue file is written too.
# Exit 77 (skipped) when Xvfb or xdotool are missing.
set -u
usage="usage: window_signals.sh PATH/TO/kafedit DEMO_DIR"
editor=${1:?$usage}
demo=${2:?$usage}

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool
start_work "$editor"
copy_demo "$demo" FIRE.KAF
start_xvfb

# Starts the editor on FIRE.KAF, waits for its window and, with "change",
# makes one change (= adds a tick per frame).
start_editor() {
    rm -f "$work/data/FIRE.SAV"
    rm -rf "$XDG_STATE_HOME"
    start_program -C "$work/data" FIRE
    sleep 1
    if [ "${1:-}" = change ]; then
        send_keys 80 equal
        sleep 0.5
    fi
}

# Waits at most 10 s for the editor to end; sets status.
wait_exit() {
    wait_program 10 || fail "kafedit still running after $1"
}

for signal in TERM HUP; do
    start_editor change
    kill -s "$signal" "$program_pid"
    wait_exit "SIG$signal"
    [ "$status" -eq 1 ] || fail "SIG$signal with changes: status $status, expected 1"
    [ -s "$work/data/FIRE.SAV" ] || fail "SIG$signal with changes: no FIRE.SAV"
    grep -q "Unsaved changes were written to FIRE.SAV" "$work/out.txt" || fail "SIG$signal: no rescue message"

    start_editor
    kill -s "$signal" "$program_pid"
    wait_exit "SIG$signal"
    [ "$status" -eq 0 ] || fail "SIG$signal without changes: status $status, expected 0"
    [ -e "$work/data/FIRE.SAV" ] && fail "SIG$signal without changes wrote FIRE.SAV"
done

# The X server goes away under a window with changes.
start_editor change
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
wait_exit "the X server ended"
[ "$status" -ne 0 ] || fail "kafedit reported success after losing its display"
[ -s "$work/data/FIRE.SAV" ] || fail "no FIRE.SAV after the X server ended"
echo "editor signal window test passed"
