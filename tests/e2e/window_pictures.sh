#!/bin/sh
# kafedit in a real X window: E on the first layer of FIRE's first frame
# (tile 32) exports the tile and starts the image editor, here a stand-in
# that saves another tile's exported PNG (tile 2, made by kaftool art
# export) over the file it was given. The editor imports the save into tile
# 32 at once: the ART file gets its backup, and tile 32 exports as the same
# PNG as tile 2. Exit 77 (skipped) when Xvfb or xdotool are missing.
set -u
usage="usage: window_pictures.sh PATH/TO/kafedit PATH/TO/kaftool DEMO_DIR"
editor=${1:?$usage}
kaftool=${2:?$usage}
demo=${3:?$usage}

# shellcheck source-path=SCRIPTDIR source=../xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
need_tools Xvfb xdotool cmp
start_work "$editor"
copy_demo "$demo" FIRE.KAF
start_xvfb

"$kaftool" -C "$work/data" art export 2 -o "$work/other" >/dev/null || fail "kaftool art export 2 failed"
cat >"$work/image_editor.sh" <<SCRIPT
#!/bin/sh
cp "$work/other/tile0002.png" "\$1.part" && mv "\$1.part" "\$1" && echo "\$1" >"$work/edited"
SCRIPT
chmod 700 "$work/image_editor.sh"
mkdir -m 700 "$work/run"
KAFEDIT_IMAGE_EDITOR="$work/image_editor.sh"
XDG_RUNTIME_DIR="$work/run"
export KAFEDIT_IMAGE_EDITOR XDG_RUNTIME_DIR

backup() {
    ls "$work/data"/TILES*.BAK >/dev/null 2>&1
}

start_program -C "$work/data" FIRE
sleep 1
send_keys 80 e
wait_until 20 test -s "$work/edited" || fail "the image editor was not started"
[ "$(cat "$work/edited")" = "$work/run/kafedit/tile0032.png" ] || fail "the editor was given $(cat "$work/edited")"
wait_until 20 backup || fail "the save did not come back into the ART file"
sleep 0.5
send_keys 80 Escape
wait_program 10 || fail "kafedit still running after Escape"
[ "$status" -eq 0 ] || fail "kafedit exited with status $status"
"$kaftool" -C "$work/data" art export 32 -o "$work/edited_tile" >/dev/null || fail "kaftool art export 32 failed"
cmp -s "$work/edited_tile/tile0032.png" "$work/other/tile0002.png" || fail "tile 32 is not the saved picture"
echo "pictures window test passed"
