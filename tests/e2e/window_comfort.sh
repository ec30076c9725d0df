#!/bin/sh
# The editor's window in a real X window: a virtual 1920 x 1080 X server, the
# editor on a copy of the demo data (FIRE.KAF over its background picture),
# keys and clicks sent by xdotool, screenshots checked with ImageMagick.
#   - the title names the file and marks unsaved changes;
#   - the picture fills the 1280 x 800 window, F12 shows it as 4:3, Shift+F11
#     keeps to whole-number scaling, a narrow window shows it across;
#   - with the timeline open (Tab) a click on a cell goes to that frame (the
#     saved file shows which frame Alt+Del then deleted);
#   - a click captures the mouse and the title says that Ctrl+Alt releases
#     it, until Ctrl+Alt does;
#   - the settings are written to the user's kafedit.ini (KAFEDIT.CNF stays
#     as it was) and the next start shows them;
#   - without an audio device (SDL_AUDIODRIVER naming none) the editor starts
#     with sound off and says why;
#   - F11 fills the screen under a window manager (openbox), as on a desktop.
# KAF_SHOTS_DIR=DIR keeps the screenshots there.
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or openbox are missing.
set -u
usage="usage: window_comfort.sh PATH/TO/kafedit DEMO_DIR"
editor=${1:?$usage}
demo=${2:?$usage}

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool import convert openbox cmp
start_work "$editor"
copy_demo "$demo" FIRE.KAF
cp "$work/data/FIRE.KAF" "$work/FIRE.orig"
start_xvfb 1920x1080

x() { timeout 10 "$@" || fail "$* failed"; }

start_editor() {
    start_program -C "$work/data" FIRE.KAF
    x xdotool windowmove "$window" 0 0
    sleep 1
}

quit_editor() {
    x xdotool key Escape
    wait_program 5 || fail "kafedit still running after Escape"
    [ "$status" -eq 0 ] || fail "kafedit exited with status $status"
}

key() {
    x xdotool key --delay 80 "$@"
    sleep 0.4
}

title_is() {
    for _ in $(seq 20); do
        [ "$(timeout 10 xdotool getwindowname "$window")" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the window is called \"$(xdotool getwindowname "$window")\", expected \"$1\""
}

# shot NAME [root]: a screenshot of the window (or the whole screen)
shot() {
    sleep 0.4
    if [ "${2:-}" = root ]; then
        x import -window root "$work/$1.png"
    else
        x import -window "$window" "$work/$1.png"
    fi
    if [ -n "${KAF_SHOTS_DIR:-}" ]; then cp "$work/$1.png" "$KAF_SHOTS_DIR/"; fi
}

# picture_at NAME X Y W H: the part of the shot that is not black is that
# rectangle (the background picture fills the whole view)
picture_at() {
    box=$(convert "$work/$1.png" -bordercolor black -border 1 -format '%@' info:)
    [ "$box" = "${4}x${5}+$(($2 + 1))+$(($3 + 1))" ] ||
        fail "$1: the picture is at $box in the bordered shot, expected ${4}x${5}+$(($2 + 1))+$(($3 + 1))"
}

settings="$XDG_CONFIG_HOME/kafedit/kafedit.ini"
setting_is() {
    grep -q "^$1 = $2" "$settings" || fail "$settings does not hold $1 = $2"
}

cp "$work/data/KAFEDIT.CNF" "$work/KAFEDIT.orig"

# ---- a 1280 x 800 window -------------------------------------------------------
start_editor
title_is "FIRE.KAF - KAF Animation Editor"
# A click captures the mouse; the title tells how to let it go.
x xdotool mousemove --window "$window" 640 400 click 1
title_is "FIRE.KAF - KAF Animation Editor - Ctrl+Alt releases the mouse"
key ctrl+alt
title_is "FIRE.KAF - KAF Animation Editor"
shot window_1280x800
picture_at window_1280x800 0 0 1280 800
key equal
title_is "FIRE.KAF * - KAF Animation Editor"
key minus
key F12  # 4:3
shot window43_1280x800
picture_at window43_1280x800 106 0 1067 800
setting_is TrueAspect 1
key F12
x xdotool windowsize "$window" 1000 700
sleep 0.5
shot window_1000x700
picture_at window_1000x700 0 37 1000 625
key shift+F11  # whole numbers only: twice the screen does not fit
shot whole_1000x700
picture_at whole_1000x700 180 150 640 400
setting_is WholeScaling 1
key shift+F11

# ---- a narrow window: the picture across, bars above and below ------------------
x xdotool windowsize "$window" 420 900
sleep 0.5
shot narrow_420x900
picture_at narrow_420x900 0 318 420 263

# ---- the timeline: a click on the cell of frame 7 --------------------------------
key 2 Tab
shot timeline_420x900
# Screen pixel (6 x 40 + 20, 388) of the 640 x 400 screen shown 420 wide.
x xdotool mousemove --window "$window" 171 573
sleep 0.3
x xdotool mousedown 1
sleep 0.2
x xdotool mouseup 1
sleep 0.3
key Tab alt+Delete F2
size=$(wc -c <"$work/data/FIRE.KAF")
[ "$size" -eq $((36 + 8 * 204)) ] || fail "FIRE.KAF has $size bytes after deleting a frame"
cmp -s -i 36:36 -n $((6 * 204)) "$work/FIRE.orig" "$work/data/FIRE.KAF" || fail "frames 1 to 6 changed"
cmp -s -i $((36 + 7 * 204)):$((36 + 6 * 204)) "$work/FIRE.orig" "$work/data/FIRE.KAF" ||
    fail "the frame deleted was not frame 7"
title_is "FIRE.KAF - KAF Animation Editor"

# The next start takes the settings: the timeline and the onion skin as left.
key n
setting_is OnionSkin 1
setting_is Timeline 0
key F12
quit_editor
cmp -s "$work/KAFEDIT.orig" "$work/data/KAFEDIT.CNF" || fail "KAFEDIT.CNF was written"
# 4:3 opens at twice 640 x 480, which fits nine tenths of the screen. This
# start finds no audio device: sound is off, and the editor says why.
# shellcheck disable=SC2034  # read by start_program
audio_driver=none-such
start_editor
audio_driver=
grep -q "^Sound is off: no audio device (" "$work/out.txt" || fail "no word of the sound being off: $(cat "$work/out.txt")"
shot restart43
picture_at restart43 0 0 1280 960
key F12 n

# ---- fullscreen under a window manager --------------------------------------------
openbox >"$work/openbox.txt" 2>&1 &
helper_pids="$helper_pids $!"
sleep 1
focus_window "$window" || fail "cannot focus the kafedit window under openbox"
key F11
shot fullscreen_1920x1080 root
picture_at fullscreen_1920x1080 96 0 1728 1080
setting_is Fullscreen 1
key F12 Tab
shot fullscreen43_1920x1080 root
picture_at fullscreen43_1920x1080 240 0 1440 1080
key Tab F12 F11
setting_is Fullscreen 0
quit_editor
cmp -s "$work/KAFEDIT.orig" "$work/data/KAFEDIT.CNF" || fail "KAFEDIT.CNF was written"
echo "comfort window test passed"
