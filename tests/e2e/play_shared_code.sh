#!/usr/bin/env bash
# kvaplin --play CODE in a real window under Xvfb: a friend's level 1 (a door two cells right of the
# start) with the friend's own wall picture (green, not brown) is shared by kvcheck; the player's
# folder has a level 1 of its own. The game started with the code shows the friend's level with
# the friend's wall, says how to keep it, and ends from its menu leaving the player's folder as it
# was, file for file and byte for byte, and no scratch folder behind.
# Usage: play_shared_code.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert
kvaplin=$build/game/kvaplin
kvcheck=$build/tools/kvcheck
require_built "$kvaplin" "$kvcheck" "$build/tools/kvcontent"

make_scratch
fail() { echo "FAIL: play_shared_code: $*"; exit 1; }

# ---- The player's folder and the friend's, whose level 1 and wall differ.
mkdir "$scratch/play" "$scratch/friend"
(cd "$scratch/play" && write_play_files "$build")
(cd "$scratch/friend" && write_play_files "$build")
floor=$(printf '#%.0s' $(seq 48))
{
  echo "FRIEND"
  for ((y = 0; y < 10; y++)); do echo "#..............................................#"; done
  printf '%s\n' "#....S.D.......................................#" "$floor"
} | (cd "$scratch/friend" && write_level_file "$build" uroven1.ur)
(cd "$scratch/friend" && write_plain_picture "$build" zed.obr 9 2)  # the friend's wall: green
code=$("$kvcheck" --share 1 "$scratch/friend" 2>"$scratch/share.err" | head -n 1) ||
  fail "kvcheck --share failed: $(cat "$scratch/share.err")"
case $code in kvl1.*) ;; *) fail "kvcheck --share printed no level code: '$code' $(cat "$scratch/share.err")" ;; esac

listing() { (cd "$scratch/play" && find . -printf '%p %y %s\n' | sort && sha256sum ./*); }
listing >"$scratch/before.txt"

# ---- The window, with the scratch folders in a temporary folder of the test's own.
mkdir "$scratch/tmp"
export TMPDIR=$scratch/tmp
start_xvfb "$scratch" 1024x768
export SDL_AUDIODRIVER=dummy
cd "$scratch/play"
start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" --play "$code" || exit 1

black=0 green=2 cyan=3 brown=6 light_blue=9
# Waits up to about 15 s (a busy machine draws late) for screen pixel (x, y) to show colour $3.
wait_for_colour() {
  local mismatch
  for _ in $(seq 30); do
    grab_window "$window" "$scratch/shot" || fail "no grab of the window"
    mismatch=$(colour_mismatch "$1" "$2" "$3")
    [ -n "$mismatch" ] || return 0
    sleep 0.5
  done
  fail "$4: $mismatch"
}

xdotool key --delay 100 Return  # "Hrat KVAPLIN": the shared level, not the player's level 1
wait_for_colour 320 240 "$light_blue" "the figure at the start"
wait_for_colour 420 240 "$cyan" "the shared level's door two cells right of the figure"
wait_for_colour 320 290 "$green" "the floor under the figure in the shared wall picture"
[ -z "$(colour_mismatch 420 240 "$black")" ] && fail "the door's cell is empty: the player's level 1 is shown"
[ -z "$(colour_mismatch 320 290 "$brown")" ] && fail "the floor is the player's wall"

grep -q "playing the shared level 1, with the pictures the code carries, .*your files stay as they are" "$scratch/kvaplin.err" ||
  fail "kvaplin did not say what it plays: $(cat "$scratch/kvaplin.err")"
grep -qF "kvcheck --import $code $scratch/play (" "$scratch/kvaplin.err" ||
  fail "kvaplin did not say how to keep the level: $(cat "$scratch/kvaplin.err")"

# ---- "Konec": Esc, Down twice, Enter.
xdotool key --delay 100 Escape Down Down Return
wait_for_exit "$program_pid" 10 || fail "Konec did not end kvaplin"
program_pid=
[ "$exit_status" -eq 0 ] || fail "kvaplin ended with status $exit_status: $(cat "$scratch/kvaplin.err")"

listing >"$scratch/after.txt"
diff "$scratch/before.txt" "$scratch/after.txt" >"$scratch/listing.diff" ||
  fail "the play folder changed: $(cat "$scratch/listing.diff")"
left=$(find "$scratch/tmp" -mindepth 1 -maxdepth 1 -name 'kvaplin-play-*')
[ -z "$left" ] || fail "the scratch folder was left behind: $left"
echo "play_shared_code: ok"
