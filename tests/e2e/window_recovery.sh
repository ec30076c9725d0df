#!/bin/sh
# kafedit in a real X window, killed with SIGKILL after an edit once the
# autosave (1 s after the change here, through KAFEDIT_AUTOSAVE_SECONDS) has
# written the recovery file: the next start offers
# the changes, Y takes them, F2 saves them, and the file holds the edit.
# Exit 77 (skipped) when Xvfb or xdotool are missing.
set -u
usage="usage: window_recovery.sh PATH/TO/kafedit DEMO_DIR"
editor=${1:?$usage}
demo=${2:?$usage}

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool od
start_work "$editor"
copy_demo "$demo" FIRE.KAF
start_xvfb
KAFEDIT_AUTOSAVE_SECONDS=1
export KAFEDIT_AUTOSAVE_SECONDS

# The ticks per frame of an animation file.
ticks_of() {
    od -An -t d4 -j 12 -N 4 "$1" | tr -d ' '
}

# Succeeds when the autosave has written a recovery file for FIRE.
recovery_file() {
    ls "$XDG_STATE_HOME"/kafedit/FIRE-*.KAF >/dev/null 2>&1
}

before=$(ticks_of "$work/data/FIRE.KAF")

start_editor() {
    start_program -C "$work/data" FIRE
    sleep 1
}

# An edit (= adds a tick per frame), then the autosave a second later.
start_editor
send_keys 80 equal
wait_until 20 recovery_file || fail "no recovery file 20 s after the edit"
kill -9 "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=""
[ "$(ticks_of "$work/data/FIRE.KAF")" = "$before" ] || fail "the file changed before it was saved"

# The new start asks "Recover unsaved changes?": Y, then F2 and Esc.
start_editor
send_keys 200 y F2
sleep 1
send_keys 80 Escape
wait_program 10 || fail "kafedit still running after F2 and Esc"
[ "$status" -eq 0 ] || fail "status $status after F2 and Esc"
[ "$(ticks_of "$work/data/FIRE.KAF")" = "$((before + 1))" ] || fail "the saved file lacks the edit"
recovery_file && fail "the recovery file stayed after the save"
echo "editor recovery window test passed"
