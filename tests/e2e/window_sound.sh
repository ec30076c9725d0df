#!/bin/sh
# A frame sound in a real X window, heard through SDL's disk audio driver:
# kafedit runs under a virtual X server on a copy of the demo data with its
# audio written to a raw file (the device format the platform opens: signed
# 16-bit stereo, native byte order, at the setup's MixRate). On SHOTGUN.KAF,
# key 2 moves to frame 2, which carries the shotgun sound; F10 plays it in
# full, Esc clears the message, F10 plays it again and an Esc right after
# stops it; a last Esc quits.
#
# The device must hold silence up to the first F10, then the shotgun sound
# sample for sample as a headless run of key 2 and F10 mixes it into its WAV
# file, then the same sound cut short by the Esc and silence after it. The
# message line must show "Playing sound #12." in palette colour 46 exactly as
# the headless run draws it, and be cleared by the Esc.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick are missing. With
# KEEP_WORK set, the work folder (screens, raw output) is kept and named.
set -u
usage="usage: window_sound.sh PATH/TO/kafedit DEMO_DIR"
editor=${1:?$usage}
demo=${2:?$usage}

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool import convert compare timeout
start_work "$editor"

# In a sanitizer build, the X, GL and D-Bus libraries SDL loads leave
# allocations behind at exit that are not ours; leaks are checked headless.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS

copy_demo "$demo" KAFEDIT.CNF
cp -r "$demo" "$work/ref" || fail "cannot copy the demo data"
rate=$(sed -n 's/^ *MixRate *= *\([0-9][0-9]*\).*/\1/p' "$work/data/KAFEDIT.CNF" | head -n 1)
{ [ -n "$rate" ] && [ "$rate" -gt 0 ]; } || fail "no MixRate in KAFEDIT.CNF"

# ---- the reference: the same keys on the headless machine ---------------------
# 100 flips of 2 ticks after F10 let the sound (0.9 s) end while its message
# (shown for 360 ticks) still stands.
cat >"$work/ref.txt" <<EOF
key 2
key F10
wait 100
snap $work/ref.png
EOF
timeout 60 "$editor" -C "$work/ref" --headless --script "$work/ref.txt" --wav "$work/ref.wav" \
    SHOTGUN.KAF >"$work/out.txt" 2>"$work/err.txt"
{ [ -s "$work/ref.wav" ] && [ -s "$work/ref.png" ]; } || fail "the headless reference run made no WAV or snapshot"

# Prints the stereo frames of a raw s16 file from byte offset $2 on, one a
# line: the frame number (from 0), left, right.
frames() {
    od -An -v -td2 -w4 -j "$2" "$1" | awk 'NF == 2 { print NR - 1, $1, $2 }'
}
# Prints "FIRST LAST" frame numbers of the non-zero frames in such a listing,
# or nothing when all are zero.
span() {
    awk '$2 != 0 || $3 != 0 { if (first == "") first = $1; last = $1 }
         END { if (first != "") print first, last }' "$1"
}

wav_rate=$(od -An -tu4 -j 24 -N 4 "$work/ref.wav" | tr -d ' ')
[ "$wav_rate" = "$rate" ] || fail "the headless WAV runs at $wav_rate Hz, the setup asks for $rate"
frames "$work/ref.wav" 44 >"$work/ref.frames"
# shellcheck disable=SC2046  # span prints "FIRST LAST", split into $1 and $2
set -- $(span "$work/ref.frames")
[ $# -eq 2 ] || fail "the headless reference holds no sound"
ref_length=$(($2 - $1 + 1))
awk -v a="$1" -v b="$2" '$1 >= a && $1 <= b { print $2, $3 }' "$work/ref.frames" >"$work/sound.txt"
# The shotgun sound lasts 0.9 s; its tail decays to zero a little before.
{ [ "$ref_length" -gt $((rate * 6 / 10)) ] && [ "$ref_length" -le $((rate * 95 / 100)) ]; } ||
    fail "the reference sound lasts $ref_length frames at $rate Hz, expected about 0.9 s"

# ---- the window -----------------------------------------------------------------
start_xvfb

raw="$work/out.raw"
audio_driver=disk
SDL_DISKAUDIOFILE="$raw"
export SDL_DISKAUDIOFILE
start_program -C "$work/data" SHOTGUN.KAF
wait_until 5 test -s "$raw" || fail "the disk audio driver writes nothing to $raw"

key() {
    send_keys 60 "$@"
}
bytes() { wc -c <"$raw"; }
alive() { kill -0 "$program_pid" 2>/dev/null || fail "kafedit ended early"; }

# The 640 x 400 screen as the window shows it, scaled back to one pixel each.
eval "$(timeout 10 xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 640))
{ [ "$scale" -ge 1 ] && [ $((HEIGHT / 400)) -eq "$scale" ]; } || fail "unexpected window size ${WIDTH}x${HEIGHT}"
left=$((X + (WIDTH - 640 * scale) / 2))
top=$((Y + (HEIGHT - 400 * scale) / 2))
screen() {
    timeout 20 import -window root "$work/root.png" || fail "screenshot failed"
    convert "$work/root.png" -crop "$((640 * scale))x$((400 * scale))+$left+$top" +repage \
        -sample 640x400 "$1" || fail "cannot crop the screenshot"
}
# The message line: 8 x 8 text from (10, 40), room for 20 characters.
message() { convert "$1" -crop 160x8+10+40 +repage "$2"; }
# Palette entry 46 of the reference snapshot, as the window shows it.
plte=$(grep -obUa PLTE "$work/ref.png" | head -n 1 | cut -d: -f1)
[ -n "$plte" ] || fail "the reference snapshot has no palette"
colour46=$(od -An -tx1 -j $((plte + 4 + 46 * 3)) -N 3 "$work/ref.png" | tr -d ' \n' | tr a-f A-F)
count46() {
    convert "$1" -format %c histogram:info:- | grep -i "#$colour46" | awk '{ sub(":", "", $1); n += $1 } END { print n + 0 }'
}

sleep 1
alive
key 2
sleep 0.5
alive

start=$(bytes)
key F10
sleep 0.6
screen "$work/played.png"
sleep 1.5
alive
key Escape
sleep 0.5
screen "$work/cleared.png"

second=$(bytes)
key F10
sleep 0.25
key Escape
sleep 1
alive

key Escape
# Nothing was changed, but answer the question should it come.
wait_program 3 || { key n; wait_program 5; } || fail "kafedit still running after Esc"
[ "$status" -eq 0 ] || fail "kafedit exited with status $status"

# ---- the screen -----------------------------------------------------------------
message "$work/ref.png" "$work/ref-message.png"
message "$work/played.png" "$work/played-message.png"
message "$work/cleared.png" "$work/cleared-message.png"
text46=$(count46 "$work/played-message.png")
[ "$text46" -ge 100 ] || fail "the message line holds $text46 pixels of colour 46 (#$colour46) after F10"
differ=$(compare -metric AE "$work/ref-message.png" "$work/played-message.png" null: 2>&1)
[ "$differ" = "0" ] || fail "the message line after F10 differs from the headless one in $differ pixels"
left46=$(count46 "$work/cleared-message.png")
{ [ "$left46" -lt "$text46" ] && ! compare -metric AE "$work/ref-message.png" "$work/cleared-message.png" null: 2>/dev/null; } ||
    fail "Esc after F10 did not clear the message line"

# ---- the sound ------------------------------------------------------------------
frames "$raw" 0 >"$work/out.frames"
first_f10=$((start / 4))
second_f10=$((second / 4))
all=$(wc -l <"$work/out.frames")

# shellcheck disable=SC2046  # span prints "FIRST LAST", split into $1 and $2
set -- $(awk -v end="$first_f10" '$1 < end' "$work/out.frames" >"$work/before.txt"; span "$work/before.txt")
[ $# -eq 0 ] || fail "the device played sound before F10 (frames $1 to $2)"

awk -v a="$first_f10" -v b="$second_f10" '$1 >= a && $1 < b' "$work/out.frames" >"$work/first.txt"
# shellcheck disable=SC2046  # span prints "FIRST LAST", split into $1 and $2
set -- $(span "$work/first.txt")
[ $# -eq 2 ] || fail "no sound reached the device after F10"
delay=$(($1 - first_f10))
[ "$delay" -lt "$rate" ] || fail "the sound started $delay frames after F10"
[ $(($2 - $1 + 1)) -eq "$ref_length" ] ||
    fail "the sound after F10 lasts $(($2 - $1 + 1)) frames, the headless one $ref_length"
awk -v a="$1" -v b="$2" '$1 >= a && $1 <= b { print $2, $3 }' "$work/first.txt" >"$work/heard.txt"
cmp -s "$work/heard.txt" "$work/sound.txt" || fail "the sound after F10 is not the one the headless machine mixes"
rms=$(awk '{ s += $1 * $1 + $2 * $2 } END { printf "%d", sqrt(s / (2 * NR)) }' "$work/heard.txt")
[ "$rms" -ge 1000 ] || fail "the sound after F10 is too quiet (RMS $rms)"

awk -v a="$second_f10" '$1 >= a' "$work/out.frames" >"$work/second.txt"
# shellcheck disable=SC2046  # span prints "FIRST LAST", split into $1 and $2
set -- $(span "$work/second.txt")
[ $# -eq 2 ] || fail "no sound reached the device after the second F10"
cut_length=$(($2 - $1 + 1))
[ "$cut_length" -lt $((ref_length * 8 / 10)) ] ||
    fail "Esc did not stop the sound: it lasted $cut_length of $ref_length frames"
[ $((all - $2)) -ge $((rate / 4)) ] || fail "the device output ends right after the stopped sound"
half=$((cut_length / 2))
awk -v a="$1" -v n="$half" '$1 >= a && $1 < a + n { print $2, $3 }' "$work/second.txt" >"$work/cut.txt"
head -n "$half" "$work/sound.txt" | cmp -s - "$work/cut.txt" ||
    fail "the sound after the second F10 is not the shotgun sound"

echo "window sound test passed (sound after $delay frames, RMS $rms; stopped after $cut_length of $ref_length frames)"
