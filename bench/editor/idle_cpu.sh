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

# shellcheck source-path=SCRIPTDIR source=../../tests/xvfb.sh
. "$(dirname "$0")/../../tests/xvfb.sh"
need_tools Xvfb xdotool

start_work "$editor"
copy_demo "$demo" KAFEDIT.CNF
start_xvfb
start_program -C "$work/data"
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

percent=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
echo "idle kafedit: $((after - before)) ticks of $hz Hz in ${seconds} s = ${percent}% of one core (limit ${limit}%)"
awk -v p="$percent" -v l="$limit" 'BEGIN { exit !(p <= l) }' || { echo "FAIL: above ${limit}%"; exit 1; }
