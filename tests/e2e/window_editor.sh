#!/bin/sh
# kafedit in a real X window: start a virtual X server, run the editor on a
# copy of the demo data, make a frame with keys sent by xdotool (V opens the
# tile picker, Enter takes the tile), save it (F2 opens "Save As", a name is
# typed, Enter), check the saved file and a screenshot, then quit with Esc.
# Closing the window with unsaved changes must ask first: a second run
# changes the frame rate and closes the window, and must still be running
# (needs wm_close, which sends the window manager's close request).
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -u
usage="usage: window_editor.sh PATH/TO/kafedit DEMO_DIR [PATH/TO/wm_close]"
editor=${1:?$usage}
demo=${2:?$usage}
wm_close=${3:-}

. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool import convert
[ -f "$demo/KAFEDIT.CNF" ] || { echo "skipped: no demo data in $demo"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kafeditwin.XXXXXX")
xvfb_pid=""
editor_pid=""
cleanup() {
    stop_process "$editor_pid"
    stop_process "$xvfb_pid"
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- kafedit output:"; cat "$work/out.txt" 2>/dev/null
    echo "--- kafedit errors:"; cat "$work/err.txt" 2>/dev/null
    exit 1
}

cp -r "$demo" "$work/data" || fail "cannot copy the demo data"

start_xvfb "$work"

# Starts the editor and waits for its window; sets editor_pid and window.
start_editor() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
        "$editor" -C "$work/data" >"$work/out.txt" 2>"$work/err.txt" &
    editor_pid=$!
    window=$(find_window "KAF Animation Editor") || fail "no kafedit window appeared"
    focus_window "$window" || fail "cannot focus the kafedit window"
    sleep 1
}

wait_exit() {
    for _ in $(seq 50); do
        kill -0 "$editor_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$editor_pid" 2>/dev/null && return 1
    wait "$editor_pid"
    status=$?
    editor_pid=""
    return 0
}

key() {
    timeout 10 xdotool key --delay 80 "$@" || fail "xdotool key $* failed"
    sleep 0.4
}

start_editor
# V opens the picker on tile 0; Right moves to tile 1; Enter takes it and
# creates frame 1.
key v
key Right
key Return
timeout 20 import -window "$window" "$work/frame.png" || fail "screenshot failed"
# F2 without a name opens "Save As".
key F2
timeout 10 xdotool type --delay 80 walk || fail "xdotool type failed"
sleep 0.3
key Return
[ -f "$work/data/walk.KAF" ] || fail "walk.KAF was not written: $(ls "$work/data")"
size=$(wc -c <"$work/data/walk.KAF")
[ "$size" -eq 240 ] || fail "walk.KAF has $size bytes, expected 36 + 204"
# The window shows the frame: many colours, not one flat screen.
colours=$(convert "$work/frame.png" -format %k info:)
[ "$colours" -gt 20 ] || fail "the screenshot shows only $colours colours"
key Escape
wait_exit || fail "kafedit still running after Escape"
[ "$status" -eq 0 ] || fail "kafedit exited with status $status"

# Closing the window with an unsaved change asks "Save Changes?" first.
if [ -z "$wm_close" ]; then
    echo "editor window test passed (closing the window not tried: no wm_close)"
    exit 0
fi
start_editor
key equal
timeout 10 "$wm_close" "$window" || fail "wm_close failed"
sleep 1
kill -0 "$editor_pid" 2>/dev/null || fail "closing the window lost the unsaved change"
key n
wait_exit || fail "kafedit still running after No"
[ "$status" -eq 0 ] || fail "kafedit exited with status $status after No"
echo "editor window test passed"
