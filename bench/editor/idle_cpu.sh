#!/bin/sh
# The idle editor's processor use: kafedit in a real (virtual) X window on the
# demo data's FIRE.KAF with every view mode on (background picture, onion
# skin before and after, timeline, layer panel, status band), left alone; its
# user and system time from /proc/PID/stat over 30 seconds, as a share of
# one core, printed beside the goal of 1%. Fails when it is above the goal.
#   bench/editor/idle_cpu.sh build/src/editor/kafedit build/demo [SECONDS [FILE]]
# (FILE: another animation of the demo folder instead of FIRE.KAF.)
# Measure a Release build (the default of scripts/build.sh): a Debug or
# sanitizer build draws many times slower.
set -u
usage="usage: idle_cpu.sh PATH/TO/kafedit DEMO_DIR [SECONDS [FILE]]"
editor=${1:?$usage}
demo=${2:?$usage}
seconds=${3:-30}
file=${4:-FIRE.KAF}
goal=1

# shellcheck source-path=SCRIPTDIR source=../../tests/xvfb.sh
. "$(dirname "$0")/../../tests/xvfb.sh"
need_tools Xvfb xdotool

start_work "$editor"
copy_demo "$demo" "$file"
start_xvfb
start_program -C "$work/data" "$file"
sleep 1
# The setup's background is on; the onion skin twice (before, then before
# and after), the timeline, the layer panel and the band.
send_keys 100 n n Tab l b
sleep 2

# Fields 14 and 15 of /proc/PID/stat (after the command name in brackets).
cpu_ticks() {
    sed 's/^.*) //' "/proc/$program_pid/stat" | awk '{ print $12 + $13 }'
}
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
kill -0 "$program_pid" 2>/dev/null || fail "kafedit ended during the measurement"

percent=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
echo "idle kafedit on $file, every view mode on: $((after - before)) ticks of $hz Hz in ${seconds} s = ${percent}% of one core (goal ${goal}%)"
awk -v p="$percent" -v l="$goal" 'BEGIN { exit !(p <= l) }' || { echo "FAIL: above ${goal}%"; exit 1; }
