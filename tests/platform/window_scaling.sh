#!/bin/sh
# How the sdl backend shows the screen in a real X window of a given size:
# platdemo runs under a virtual 1920 x 1080 X server; xdotool resizes its
# window and presses its keys (F9 absolute pointer, F10 scaling, F11
# fullscreen, F12 aspect); a screenshot of the window must show the picture
# exactly where platdemo says the view puts it, and where the rules put it
# (the numbers below), black around it; under whole-number scaling with no
# colour but the frame's own (no blending), under fit scaling with at most one
# blended row between two colours (it stays sharp). The captured mouse counts
# screen pixels of the view, the absolute pointer names the screen pixel under
# it, the wheel is counted, the title is the one set. Fullscreen runs under a
# window manager (openbox), as on a desktop.
# KAF_SHOTS_DIR=DIR keeps the screenshots there.
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or openbox are missing.
set -u
demo=${1:?usage: window_scaling.sh PATH/TO/platdemo}

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool import convert openbox

start_work "$demo"
start_xvfb 1920x1080

title="KAF Animation Editor - walk.KAF *"
start_program --title "$title"

name=$(timeout 10 xdotool getwindowname "$window") || fail "xdotool getwindowname failed"
[ "$name" = "$title" ] || fail "the window is called \"$name\", expected \"$title\""

x() { timeout 10 "$@" || fail "$* failed"; }

# platdemo's latest view line
last_view() { grep '^view' "$work/out.txt" | tail -n 1; }
view_is() { [ "$(last_view)" = "view $1" ]; }
view_is_not() { ! view_is "$1"; }

# waits until platdemo's latest view line reads "view $1" (5 s at most)
wait_view() {
    wait_until 5 view_is "$1" || fail "the view is \"$(last_view)\", expected \"view $1\""
}

# shot NAME [root]: a screenshot of the window (or the whole screen) into
# $work/NAME.png, after the picture has settled
shot() {
    sleep 0.4
    if [ "${2:-}" = root ]; then
        x import -window root "$work/$1.png"
    else
        x import -window "$window" "$work/$1.png"
    fi
    if [ -n "${KAF_SHOTS_DIR:-}" ]; then cp "$work/$1.png" "$KAF_SHOTS_DIR/"; fi
}

# check_picture NAME X Y W H whole|fit: the non-black part of the shot is the
# rectangle; whole: it shows no colour of its own (no blending), fit: the
# column through its middle blends at most one row between the top blocks
# and the background.
check_picture() {
    # a black border first, so that black is what the bounding box leaves out
    box=$(convert "$work/$1.png" -bordercolor black -border 1 -format '%@' info:)
    [ "$box" = "${4}x${5}+$(($2 + 1))+$(($3 + 1))" ] ||
        fail "$1: the picture is at $box in the bordered shot, expected ${4}x${5}+$(($2 + 1))+$(($3 + 1))"
    crop="${4}x${5}+${2}+${3}"
    # the frame's colours: background, grey and white blocks, green and red bars
    frame='#000041\|#414141\|#FFFFFF\|#00FF00\|#FF0000'
    if [ "$6" = whole ]; then
        other=$(convert "$work/$1.png" -crop "$crop" +repage -depth 8 -unique-colors txt:- |
            grep -o '#[0-9A-F]\{6\}' | grep -cv "$frame")
        [ "$other" -eq 0 ] || fail "$1: $other blended colours under whole-number scaling"
    else
        middle=$(($2 + $4 / 2))
        blended=$(convert "$work/$1.png" -crop "1x${5}+${middle}+${3}" +repage -depth 8 txt:- |
            grep -o '#[0-9A-F]\{6\}' | grep -cv "$frame")
        [ "$blended" -le 1 ] || fail "$1: $blended blended rows between the blocks and the background"
    fi
}

resize() {
    x xdotool windowsize "$window" "$1" "$2"
    x xdotool windowmove "$window" 0 0
}

key() {
    send_keys 50 "$@"
}

# Opens at twice the screen: 1280 x 800 fits nine tenths of 1920 x 1080.
wait_view "0 0 1280 800 2 2"
x xdotool windowmove "$window" 0 0
shot fit_1280x800
check_picture fit_1280x800 0 0 1280 800 whole

resize 1000 500
wait_view "100 0 800 500 2 2"
shot fit_1000x500
check_picture fit_1000x500 100 0 800 500 fit

key F12  # 4:3
wait_view "166 0 667 500 2 2"
shot fit43_1000x500
check_picture fit43_1000x500 166 0 667 500 fit

key F10  # whole-number scaling
wait_view "180 50 640 400 1 1"
shot whole43_1000x500
check_picture whole43_1000x500 180 50 640 400 whole

resize 1600 1000
wait_view "160 100 1280 800 2 2"
shot whole43_1600x1000
check_picture whole43_1600x1000 160 100 1280 800 whole

key F12 F10  # square pixels, fit
wait_view "0 0 1600 1000 3 3"
shot fit_1600x1000
check_picture fit_1600x1000 0 0 1600 1000 fit

resize 420 900  # narrow: bars above and below
wait_view "0 318 420 263 1 1"
shot fit_420x900
check_picture fit_420x900 0 318 420 263 fit

# The absolute pointer names the screen pixel under it; on a bar there is none.
x xdotool mousemove --window "$window" 0 318
sleep 0.2
key F9
sleep 0.3
# one pass of platdemo at least between the moves, so that it sees each
for place in "419 580" "200 100" "210 449"; do
    # shellcheck disable=SC2086  # two numbers
    x xdotool mousemove --window "$window" $place
    sleep 0.3
done
sleep 0.2
[ "$(grep '^pointer' "$work/out.txt")" = "pointer 0 0
pointer 639 399
pointer none
pointer 320 200" ] || fail "the absolute pointer did not name the pixels under it"
# The wheel, two steps up and one down.
x xdotool click 4
sleep 0.2
x xdotool click 4
sleep 0.2
x xdotool click 5
sleep 0.5
up=$(grep '^wheel [1-9]' "$work/out.txt" | awk '{s += $2} END {print s + 0}')
down=$(grep '^wheel -' "$work/out.txt" | awk '{s += $2} END {print s + 0}')
{ [ "$up" -eq 2 ] && [ "$down" -eq -1 ]; } || fail "wheel steps up $up, down $down; expected 2 and -1"
key F9

# motion DX DY WANT_X WANT_Y: the captured mouse moved by DX, DY desktop
# pixels counts WANT_X, WANT_Y screen pixels
motion() {
    before=$(grep -c '^mouse' "$work/out.txt")
    x xdotool mousemove_relative -- "$1" "$2"
    sleep 0.5
    counted=$(grep '^mouse' "$work/out.txt" | tail -n +"$((before + 1))" |
        awk '{x += $2; y += $3} END {print x + 0, y + 0}')
    [ "$counted" = "$3 $4" ] || fail "a motion of $1 $2 counted $counted, expected $3 $4"
}
x xdotool mousemove --window "$window" 210 449
x xdotool click 1  # captures the mouse
sleep 0.3
motion 90 0 137 0  # 90 x 640 / 420 = 137.1

# Fullscreen under a window manager, as on a desktop.
openbox >"$work/openbox.txt" 2>&1 &
helper_pids=$!
sleep 1
focus_window "$window" || fail "cannot focus the platdemo window under openbox"
key F11
wait_view "96 0 1728 1080 3 3"
shot fullscreen_1920x1080 root
check_picture fullscreen_1920x1080 96 0 1728 1080 fit
key F12
wait_view "240 0 1440 1080 3 3"
shot fullscreen43_1920x1080 root
check_picture fullscreen43_1920x1080 240 0 1440 1080 fit
x xdotool click 1
sleep 0.3
motion 90 0 40 0  # 1440 / 640 = 2.25 desktop pixels a screen pixel
motion 0 108 0 40 # 1080 / 400 = 2.7
key F11
wait_until 5 view_is_not "240 0 1440 1080 3 3"
geometry=$(timeout 10 xdotool getwindowgeometry --shell "$window") || fail "xdotool getwindowgeometry failed"
eval "$geometry"
[ "$WIDTH" -lt 1920 ] || fail "leaving fullscreen left the window ${WIDTH}x${HEIGHT}"

key Escape
wait_program 5 || fail "platdemo still running after Escape"
[ "$status" -eq 0 ] || fail "platdemo exited with status $status"
echo "window scaling test passed"
