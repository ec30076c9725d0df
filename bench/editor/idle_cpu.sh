#!/bin/sh
# The idle editor's processor use: kafedit in a real (virtual) X window on the
# demo data, left alone; its user and system time from /proc/PID/stat over
# 10 seconds, as a share of one core. Fails when it is above 5%.
#   bench/editor/idle_cpu.sh build/src/editor/kafedit build/demo [SECONDS]
# Measure a Release build (the default of scripts/build.sh): a Debug or
# sanitizer build draws many times slower.
set -u
usage="usage: idle_cpu.sh PATH/TO/kafedit DEMO_DIR [SECONDS]"
editor=${1:?$usage}
demo=${2:?$usage}
seconds=${3:-10}
limit=5

. "$(dirname "$0")/../../tests/xvfb.sh"
need_tools Xvfb xdotool

work=$(mktemp -d "${TMPDIR:-/tmp}/kafidle.XXXXXX")
xvfb_pid=""
editor_pid=""
cleanup() {
    stop_process "$editor_pid"
    stop_process "$xvfb_pid"
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$demo" "$work/data"
start_xvfb "$work"

SDL_AUDIODRIVER=dummy "$editor" -C "$work/data" >/dev/null 2>&1 &
editor_pid=$!
find_window "KAF Animation Editor" >/dev/null || { echo "no kafedit window appeared"; exit 1; }
sleep 2

# Fields 14 and 15 of /proc/PID/stat (after the command name in brackets).
cpu_ticks() {
    sed 's/^.*) //' "/proc/$editor_pid/stat" | awk '{ print $12 + $13 }'
}
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
kill -0 "$editor_pid" 2>/dev/null || { echo "FAIL: kafedit ended during the measurement"; exit 1; }

percent=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
echo "idle kafedit: $((after - before)) ticks of $hz Hz in ${seconds} s = ${percent}% of one core (limit ${limit}%)"
awk -v p="$percent" -v l="$limit" 'BEGIN { exit !(p <= l) }' || { echo "FAIL: above ${limit}%"; exit 1; }
