#!/bin/bash
# kaftool's GIF against the usual way round: a 1024-frame animation of eight
# layers over a background, rendered by kaftool straight to a GIF, and the
# same frames rendered as PNG files that ImageMagick's convert puts together
# into a GIF, in the same run. kaftool must be at least 3 times faster end to
# end and its GIF no larger. Also gives render --png's frames per second.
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

t0=$(now)
"$kaftool" render -C "$demo" "$work/LONG.KAF" --background 0 --loop-only --gif "$work/kaftool.gif"
t1=$(now)
"$kaftool" render -C "$demo" "$work/LONG.KAF" --background 0 --loop-only --png "$work/frames"
t2=$(now)
"$convert" -delay "${ticks}x120" -loop 0 "$work"/frames/*.png "$work/convert.gif"
t3=$(now)

gif_time=$(seconds "$t0" "$t1")
png_time=$(seconds "$t1" "$t2")
convert_time=$(seconds "$t2" "$t3")
pipeline_time=$(seconds "$t1" "$t3")
gif_size=$(stat -c %s "$work/kaftool.gif")
convert_size=$(stat -c %s "$work/convert.gif")
speedup=$(awk -v a="$gif_time" -v b="$pipeline_time" 'BEGIN { printf "%.1f", b / a }')
fps=$(awk -v t="$png_time" -v n=$frames 'BEGIN { printf "%.0f", n / t }')

echo "frames:                        $frames of 8 layers, 320 x 200, over a background"
echo "kaftool render --gif:          ${gif_time} s, ${gif_size} bytes"
echo "kaftool render --png:          ${png_time} s (${fps} frames per second)"
echo "convert frames/*.png out.gif:  ${convert_time} s"
echo "PNG files + convert:           ${pipeline_time} s, ${convert_size} bytes"
echo "kaftool is ${speedup} times faster (goal: at least 3), its GIF $((100 * gif_size / convert_size))% of convert's (goal: at most 100%)"

ok=$(awk -v s="$speedup" 'BEGIN { print (s >= 3) ? 1 : 0 }')
if [[ $ok != 1 || $gif_size -gt $convert_size ]]; then
    echo "goal missed"
    exit 1
fi
