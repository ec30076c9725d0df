#!/bin/sh
# The sdl backend in a real X window: start a virtual X server, run platdemo
# in it, type keys with xdotool and check from a screenshot that the window
# shows the presented frame, and from platdemo's output that the keys arrived.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -u
demo=${1:?usage: smoke_window.sh PATH/TO/platdemo}

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool import convert

start_work "$demo"
start_xvfb
start_program
sleep 0.5

# Reads the window's geometry and the colour of screen pixel (x, y) of the
# 640 x 400 frame, scaled as the window shows it.
pixel() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    scale=$((WIDTH / 640))
    [ "$scale" -ge 1 ] || fail "window too small: ${WIDTH}x${HEIGHT}"
    import -window root "$work/shot.png" || fail "screenshot failed"
    px=$((X + $1 * scale + scale / 2))
    py=$((Y + $2 * scale + scale / 2))
    convert "$work/shot.png" -crop "1x1+$px+$py" -depth 8 txt:- | tail -n 1 | grep -o '#[0-9A-Fa-f]\{6\}'
}

# Before any key: the last byte is 0, so every bit block is grey (16 -> 41h).
first=$(pixel 40 20)
[ "$first" = "#414141" ] || fail "bit block 7 shows $first before any key, expected #414141"
background=$(pixel 320 100)
[ "$background" = "#000041" ] || fail "background shows $background, expected #000041"

# A: make 1Eh, release 9Eh; the last byte 9Eh = 10011110b sets bit 7 (white).
send_keys 50 a
sleep 0.5
after=$(pixel 40 20)
[ "$after" = "#FFFFFF" ] || fail "bit block 7 shows $after after key a, expected #FFFFFF"
bit6=$(pixel 120 20)
[ "$bit6" = "#414141" ] || fail "bit block 6 shows $bit6 after key a, expected #414141"

# A click captures the mouse (the click itself is not passed on); then its
# motion reaches the motion counters and its buttons the button bits.
xdotool mousemove --window "$window" 100 100
sleep 0.2
xdotool click 1
sleep 0.3
xdotool mousemove_relative -- 40 0
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
sleep 0.3

# Up is an E0 key; Escape's release ends the program.
send_keys 50 Up
send_keys 50 Escape
wait_program 5 || fail "platdemo still running after Escape"
[ "$status" -eq 0 ] || fail "platdemo exited with status $status"

expected="key 1E
key 9E
key E0
key 48
key E0
key C8
key 01
key 81"
[ "$(grep '^key' "$work/out.txt")" = "$expected" ] || fail "unexpected key bytes"
grep -q '^mouse [1-9][0-9]* 0 0$' "$work/out.txt" || fail "no rightward mouse motion seen"
[ "$(grep '^mouse 0 0' "$work/out.txt")" = "mouse 0 0 1
mouse 0 0 0" ] || fail "the left button did not go down and up once"
echo "window smoke test passed"
