#!/usr/bin/env bash
# kvaplin in a real window under Xvfb, from the menu through a short level 1 to the closing screen:
# Enter starts, the intro shows the title, the play screen shows its frame, background, four life
# icons, the points line and the full energy bar; after one step Tab shows the map in the colours of
# each tile; the figure then eats the coin and walks into the door; level 2 has no file, so the
# green closing screen follows; a key ends the program with status 0 and leaves an empty
# uroven2.ur behind.
# Usage: game_to_closing.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert
kvaplin=$build/game/kvaplin
require_built "$kvaplin" "$build/tools/kvcontent"

make_scratch
failures=0
check() { # check DESCRIPTION MISMATCH...
  local what=$1 mismatch
  shift
  for mismatch in "$@"; do
    [ -n "$mismatch" ] || continue
    echo "FAIL: game_to_closing: $what: $mismatch"
    failures=$((failures + 1))
  done
}
die() { echo "FAIL: game_to_closing: $*"; exit 1; }

# ---- Level 1: start at (5, 10), the coin two steps right, the door two further; in view of the
# start also a fire and a trampoline in the floor and a medkit up in the air, for the map colours.
mkdir "$scratch/play"
cd "$scratch/play"
write_level_file "$build" uroven1.ur <<'EOF'
Kratka cesta
#################################################
#..............................................##
#..............................................##
#..............................................##
#..............................................##
#..............................................##
#..............................................##
#..............................................##
#...+..........................................##
#..............................................##
#....S.o.D.....................................##
##.FT############################################
EOF
write_plain_picture "$build" zed.obr 9 6      # wall: brown
write_plain_picture "$build" cil.obr 9 3      # door: cyan
write_plain_picture "$build" bod.obr 9 14     # coin: yellow
write_plain_picture "$build" ohen.obr 9 4     # fire: red
write_plain_picture "$build" hop.obr 9 5      # trampoline: magenta
write_plain_picture "$build" hopz.obr 9 13
write_plain_picture "$build" lek.obr 9 15     # medkit: white
write_plain_picture "$build" man.obr 24 9     # figure front: light blue
write_plain_picture "$build" man1.obr 24 11   # figure right: light cyan
write_plain_picture "$build" ziv.obr 24 7     # life icon: light grey
[ ! -e uroven2.ur ] || die "uroven2.ur exists before the game"

start_xvfb "$scratch" 1024x768
export SDL_AUDIODRIVER=dummy
start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" || exit 1
# Each key pressed and let go at once, then a pause: a key held for longer than a tick would be
# a held key, which steps on every tick it is held.
keys() {
  local key
  for key in "$@"; do
    xdotool keydown "$key" keyup "$key"
    sleep 0.15
  done
}

# ---- Menu, then the intro: the title at row 11, column 35 (y 160 to 175 from x 272).
grab_window "$window" "$scratch/menu" || die "no grab"
[ "$(count_colour_in_row 264 360 152 15)" -gt 0 ] || check "menu" "no white text in row 10"
keys Return
sleep 0.4
grab_window "$window" "$scratch/intro"
white=0
for y in 163 166 169 172; do white=$((white + $(count_colour_in_row 272 400 "$y" 15))); done
[ "$white" -gt 0 ] || check "intro" "no title text at row 11"
check "intro background" "$(colour_mismatch 50 50 0)"
sleep 1.5

# ---- The play screen.
grab_window "$window" "$scratch/play"
check "frame corners" "$(colour_mismatch 94 64 10)" "$(colour_mismatch 546 416 10)" \
  "$(colour_mismatch 94 416 10)" "$(colour_mismatch 546 64 10)"
check "frame edges" "$(colour_mismatch 320 64 10)" "$(colour_mismatch 94 240 10)" \
  "$(colour_mismatch 546 240 10)" "$(colour_mismatch 320 416 10)"
check "background" "$(colour_mismatch 10 10 8)" "$(colour_mismatch 630 470 8)" \
  "$(colour_mismatch 93 240 8)" "$(colour_mismatch 547 240 8)" "$(colour_mismatch 200 63 8)"
check "window inside the frame" "$(colour_mismatch 95 65 0)" "$(colour_mismatch 320 240 9)" \
  "$(colour_mismatch 320 290 6)" "$(colour_mismatch 420 240 14)" "$(colour_mismatch 520 240 3)"
for x in 240 270 300 330; do
  check "life icon at x $x" "$(colour_mismatch "$x" 10 7)" "$(colour_mismatch $((x + 24)) 34 7)"
done
check "gaps between the life icons" "$(colour_mismatch 267 20 8)" "$(colour_mismatch 210 20 8)" \
  "$(colour_mismatch 357 20 8)"
check "energy bar" "$(colour_mismatch 220 460 12)" "$(colour_mismatch 420 470 12)" \
  "$(colour_mismatch 320 465 12)" "$(colour_mismatch 219 465 8)" "$(colour_mismatch 421 465 8)" \
  "$(colour_mismatch 320 459 8)" "$(colour_mismatch 320 471 8)"
# The points line " Body: 0 / 1" at row 4, column 35: white glyphs on black cells, y 48 to 63.
points_white=0 points_black=0
for y in 52 55 58; do
  points_white=$((points_white + $(count_colour_in_row 272 391 "$y" 15)))
  points_black=$((points_black + $(count_colour_in_row 272 391 "$y" 0)))
done
if [ "$points_white" -eq 0 ] || [ "$points_black" -eq 0 ]; then
  check "points line" "$points_white white and $points_black black pixels in its cells"
fi
check "no time line on level 1" "$(colour_mismatch 300 40 8)"

# ---- One step right, then the map: each seen tile in its colour, the figure's cell green.
keys Right
sleep 0.4
keys Tab
sleep 0.6
grab_window "$window" "$scratch/map"
block() { colour_mismatch $((196 + 4 * $1)) $((116 + 4 * $2)) "$3"; }
check "map frame" "$(colour_mismatch 194 114 10)" "$(colour_mismatch 396 316 10)"
check "map cleared" "$(colour_mismatch 100 100 0)" "$(colour_mismatch 94 64 0)"
check "map blocks" "$(block 1 11 8)" "$(block 3 11 12)" "$(block 4 11 5)" "$(block 4 8 7)" \
  "$(block 7 10 14)" "$(block 9 10 10)" "$(block 6 10 2)" "$(block 5 10 0)" "$(block 5 9 0)"
check "the map keeps the status" "$(colour_mismatch 10 10 8)" "$(colour_mismatch 240 10 7)" \
  "$(colour_mismatch 420 470 12)"
keys Return          # closes the map; the next tick's key, which does nothing
sleep 0.5
grab_window "$window" "$scratch/back"
check "play screen after the map" "$(colour_mismatch 94 64 10)" "$(colour_mismatch 370 240 14)"

# ---- The coin, then the door: level 2 has no file, so the closing screen.
keys Right
sleep 0.3
keys Right
sleep 0.3
keys Right
sleep 0.5
grab_window "$window" "$scratch/closing"
check "green closing screen" "$(colour_mismatch 0 0 2)" "$(colour_mismatch 639 479 2)" \
  "$(colour_mismatch 320 100 2)" "$(colour_mismatch 94 64 2)"
sleep 1
grab_window "$window" "$scratch/closing_text"
# The last-level text at row 12, column 10: x 72 to 543, y 176 to 191.
closing_white=0
for y in 180 184 188; do closing_white=$((closing_white + $(count_colour_in_row 72 543 "$y" 15))); done
[ "$closing_white" -gt 0 ] || check "closing text" "no white text in row 12"
kill -0 "$program_pid" 2>/dev/null || die "kvaplin ended before a key on the closing screen: $(cat "$scratch/kvaplin.err")"
if [ ! -f uroven2.ur ] || [ -s uroven2.ur ]; then check "uroven2.ur" "not an empty file: $(ls -l uroven2.ur 2>&1)"; fi

keys space
wait_for_exit "$program_pid" 5 || die "a key on the closing screen did not end kvaplin"
program_pid=
[ "$exit_status" -eq 0 ] || check "exit status" "$exit_status: $(cat "$scratch/kvaplin.err")"
if [ ! -f uroven2.ur ] || [ -s uroven2.ur ]; then check "uroven2.ur after the end" "$(ls -l uroven2.ur 2>&1)"; fi
[ "$failures" -eq 0 ] || exit 1
echo "game_to_closing: ok"
