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

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool import convert
start_work "$editor"
copy_demo "$demo" KAFEDIT.CNF
start_xvfb

# Starts the editor and waits for its window.
start_editor() {
    start_program -C "$work/data"
    sleep 1
}

key() {
    send_keys 80 "$@"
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
wait_program 5 || fail "kafedit still running after Escape"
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
ended "$program_pid" && fail "closing the window lost the unsaved change"
key n
wait_program 5 || fail "kafedit still running after No"
[ "$status" -eq 0 ] || fail "kafedit exited with status $status after No"
echo "editor window test passed"
