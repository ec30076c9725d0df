#!/bin/sh
# kafedit in a real X window, killed with SIGKILL 30 seconds after an edit
# (once the autosave has written the recovery file): the next start offers
# the changes, Y takes them, F2 saves them, and the file holds the edit.
# Exit 77 (skipped) when Xvfb or xdotool are missing.
set -u
usage="usage: window_recovery.sh PATH/TO/kafedit DEMO_DIR"
editor=${1:?$usage}
demo=${2:?$usage}

. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool od
[ -f "$demo/FIRE.KAF" ] || { echo "skipped: no demo data in $demo"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kafeditrec.XXXXXX")
xvfb_pid=""
editor_pid=""
cleanup() {
    [ -n "$editor_pid" ] && kill -9 "$editor_pid" 2>/dev/null
    stop_process "$xvfb_pid"
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- kafedit output:"; cat "$work/out.txt" 2>/dev/null
    echo "--- kafedit errors:"; cat "$work/err.txt" 2>/dev/null
    exit 1
}

# The ticks per frame of an animation file.
ticks_of() {
    od -An -t d4 -j 12 -N 4 "$1" | tr -d ' '
}

cp -r "$demo" "$work/data" || fail "cannot copy the demo data"
start_xvfb "$work"
before=$(ticks_of "$work/data/FIRE.KAF")

start_editor() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
        "$editor" -C "$work/data" FIRE >"$work/out.txt" 2>"$work/err.txt" &
    editor_pid=$!
    window=$(find_window "KAF Animation Editor") || fail "no kafedit window appeared"
    focus_window "$window" || fail "cannot focus the kafedit window"
    sleep 1
}

# An edit (= adds a tick per frame), then the autosave 30 s later.
start_editor
timeout 10 xdotool key --delay 80 equal || fail "xdotool key failed"
for _ in $(seq 600); do
    ls "$XDG_STATE_HOME"/kafedit/FIRE-*.KAF >/dev/null 2>&1 && break
    sleep 0.1
done
ls "$XDG_STATE_HOME"/kafedit/FIRE-*.KAF >/dev/null 2>&1 || fail "no recovery file 60 s after the edit"
kill -9 "$editor_pid"
wait "$editor_pid" 2>/dev/null
editor_pid=""
[ "$(ticks_of "$work/data/FIRE.KAF")" = "$before" ] || fail "the file changed before it was saved"

# The new start asks "Recover unsaved changes?": Y, then F2 and Esc.
start_editor
timeout 10 xdotool key --delay 200 y F2 || fail "xdotool key failed"
sleep 1
timeout 10 xdotool key --delay 80 Escape || fail "xdotool key failed"
for _ in $(seq 100); do
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$editor_pid" 2>/dev/null && fail "kafedit still running after F2 and Esc"
wait "$editor_pid"
status=$?
editor_pid=""
[ "$status" -eq 0 ] || fail "status $status after F2 and Esc"
[ "$(ticks_of "$work/data/FIRE.KAF")" = "$((before + 1))" ] || fail "the saved file lacks the edit"
ls "$XDG_STATE_HOME"/kafedit/FIRE-*.KAF >/dev/null 2>&1 && fail "the recovery file stayed after the save"
echo "editor recovery window test passed"
