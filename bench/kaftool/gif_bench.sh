#!/bin/bash
# kaftool's GIF against the usual ways round: a 1024-frame animation of eight
# layers over a background, rendered by kaftool straight to a GIF, and the
# same frames rendered as PNG files that ImageMagick's convert, and ffmpeg's
# palettegen and paletteuse, put together into a GIF, in the same run.
# kaftool must be at least 3 times faster than PNG files + convert and its
# GIF no larger than either's; render --png must reach 550 frames per second
# (2.5 times the 220 it had while it flushed every file to the disk). A peer
# program that is missing is skipped, with its goal.
#   bench/kaftool/gif_bench.sh build/tools/kaftool/kaftool build/demo
# Measure a Release build (the default of scripts/build.sh).
set -euo pipefail
usage="usage: gif_bench.sh PATH/TO/kaftool DEMO_DIR"
kaftool=$(realpath "${1:?$usage}")
demo=$(realpath "${2:?$usage}")
convert=/usr/bin/convert
frames=1024
ticks=4

work=$(mktemp -d "${TMPDIR:-/tmp}/kafgif.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The animation, written as its JSON form: eight layers of the demo's tiles
# (weapon, hand, flash, smoke, cases, digits) that move, turn and zoom from
# frame to frame.
awk -v frames=$frames -v ticks=$ticks 'BEGIN {
    split("32 2 3 33 34 97 112 128", tile, " ")
    printf "{\"version\": 512, \"reserved6\": \"0000\", \"ticksPerFrame\": %d, \"duration\": %d,\n", ticks, frames * ticks
    printf " \"originX\": 160, \"originY\": 199, \"reserved28\": \"0000000000000000\", \"frames\": [\n"
    for (f = 0; f < frames; f++) {
        printf "  {\"trigger\": 0, \"sound\": {\"id\": 0, \"priority\": 0, \"mute\": 0, \"range\": 0, \"reserved\": 0}, \"layers\": ["
        for (l = 1; l <= 8; l++) {
            x = int(60 * sin((f + 40 * l) / 25.0)) - 80 + 20 * l
            y = int(30 * cos((f + 17 * l) / 19.0)) - 40 - 8 * l
            zoom = 49152 + (f * 97 + l * 4099) % 32768
            angle = (l % 3 == 0) ? (f * 16 + l * 256) % 2048 : 0
            printf "%s{\"tile\": %d, \"x\": %d, \"y\": %d, \"zoom\": %d, \"flags\": %d, \"shade\": %d, \"pal\": 0, \"angle\": %d}",
                (l > 1 ? ", " : ""), tile[l], x, y, zoom, (l == 4 ? 1 : 0), (f + l) % 8, angle
        }
        printf "]}%s\n", (f < frames - 1 ? "," : "")
    }
    printf "]}\n"
}' > "$work/long.json"
"$kaftool" build "$work/long.json" -o "$work/LONG.KAF"

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

png_goal=550
missed=0
goal() { # goal OK TEXT: prints the comparison, counts a miss
    if [[ $1 == 1 ]]; then echo "$2"; else echo "$2  -- goal missed"; missed=1; fi
}
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? 1 : 0 }'; }

t0=$(now)
"$kaftool" render -C "$demo" "$work/LONG.KAF" --background 0 --loop-only --gif "$work/kaftool.gif"
t1=$(now)
"$kaftool" render -C "$demo" "$work/LONG.KAF" --background 0 --loop-only --png "$work/frames"
t2=$(now)
gif_time=$(seconds "$t0" "$t1")
png_time=$(seconds "$t1" "$t2")
gif_size=$(stat -c %s "$work/kaftool.gif")
fps=$(awk -v t="$png_time" -v n=$frames 'BEGIN { printf "%.0f", n / t }')
echo "frames:                        $frames of 8 layers, 320 x 200, over a background"
echo "kaftool render --gif:          ${gif_time} s, ${gif_size} bytes"
goal "$(at_most "$png_goal" "$fps")" "kaftool render --png:          ${png_time} s, ${fps} frames per second (goal: at least ${png_goal})"

if [[ -x $convert ]] && "$convert" -version 2>/dev/null | grep -q ImageMagick; then
    t2=$(now)
    "$convert" -delay "${ticks}x120" -loop 0 "$work"/frames/*.png "$work/convert.gif"
    t3=$(now)
    convert_time=$(seconds "$t2" "$t3")
    pipeline_time=$(seconds "$t1" "$t3")
    convert_size=$(stat -c %s "$work/convert.gif")
    speedup=$(awk -v a="$gif_time" -v b="$pipeline_time" 'BEGIN { printf "%.1f", b / a }')
    echo "convert frames/*.png out.gif:  ${convert_time} s; with the PNG files ${pipeline_time} s, ${convert_size} bytes"
    goal "$(at_most 3 "$speedup")" "kaftool is ${speedup} times faster than PNG files + convert (goal: at least 3)"
    goal "$(at_most "$gif_size" "$convert_size")" "kaftool's GIF is $((100 * gif_size / convert_size))% of convert's (goal: at most 100%)"
else
    echo "skipped: ImageMagick's convert not installed (goals: 3 times faster, GIF no larger)"
fi

if command -v ffmpeg >/dev/null 2>&1; then
    t2=$(now)
    ffmpeg -loglevel error -y -framerate "$((120 / ticks))" -i "$work/frames/LONG%04d.png" \
        -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$work/ffmpeg.gif"
    t3=$(now)
    ffmpeg_size=$(stat -c %s "$work/ffmpeg.gif")
    echo "ffmpeg palettegen/paletteuse:  $(seconds "$t2" "$t3") s, ${ffmpeg_size} bytes"
    goal "$(at_most "$gif_size" "$ffmpeg_size")" "kaftool's GIF is $((100 * gif_size / ffmpeg_size))% of ffmpeg's (goal: at most 100%)"
else
    echo "skipped: ffmpeg not installed (goal: GIF no larger than ffmpeg's)"
fi
exit "$missed"
