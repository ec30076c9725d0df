#!/bin/sh
# The desktop's pointer in dialogs, in a real X window: a virtual 1920 x 1080
# X server, the editor on a copy of the demo data in a 1280 x 800 window (the
# screen at twice its size), the mouse not captured. A change, Esc, and a
# click of the desktop's pointer on "Yes" of "Save Changes?" (and Enter in
# "Save As") saves the file and leaves: the dialog takes the click where the pointer is instead of
# capturing the mouse with it.
# Exit 77 (skipped) when Xvfb or xdotool is missing.
set -u
usage="usage: window_pointer.sh PATH/TO/kafedit DEMO_DIR"
editor=${1:?$usage}
demo=${2:?$usage}

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool cmp
start_work "$editor"
copy_demo "$demo" FIRE.KAF
cp "$work/data/FIRE.KAF" "$work/FIRE.orig"
start_xvfb 1920x1080

x() { timeout 10 "$@" || fail "$* failed"; }

start_program -C "$work/data" FIRE.KAF
x xdotool windowmove "$window" 0 0
sleep 1
# One tick a frame more, then Esc asks "Save Changes?".
x xdotool key --delay 80 equal Escape
sleep 0.6
# "Yes" is at screen pixels 226..285 x 196..215: window pixels twice that.
x xdotool mousemove --window "$window" 512 412
sleep 0.3
x xdotool mousedown 1
sleep 0.2
x xdotool mouseup 1
sleep 0.5
# Yes goes on to "Save As" with the file's name; Enter keeps it.
x xdotool key Return
wait_program 5 || fail "kafedit still runs: the click on Yes did not reach the dialog"
[ "$status" -eq 0 ] || fail "kafedit exited with status $status"
cmp -s "$work/FIRE.orig" "$work/data/FIRE.KAF" && fail "FIRE.KAF was not saved"
[ -f "$work/data/FIRE.BAK" ] || fail "no FIRE.BAK beside the saved file"
exit 0
