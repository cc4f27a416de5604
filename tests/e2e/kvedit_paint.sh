#!/usr/bin/env bash
# kvedit in a real window under Xvfb: answers level 3, paints two cells, saves them with a title as
# level 4, and checks the bytes of both files and a few pixels of the window.
# Usage: kvedit_paint.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
kvedit=$build_dir/level_editor/kvedit

scratch=$(mktemp -d)
xvfb_pid=
editor_pid=
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "kvedit_paint: $*" >&2; exit 1; }

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$scratch/display")
export SDL_AUDIODRIVER=dummy

mkdir "$scratch/work"
(cd "$scratch/work" && exec "$kvedit") 2>"$scratch/kvedit.log" &
editor_pid=$!
window=$(timeout 20 xdotool search --sync --name '^kvedit$' | head -n 1) || fail "no kvedit window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5

keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
text() { xdotool type --delay 80 "$1"; sleep 0.3; }

text 3; keys Return                     # level 3: missing, created empty
keys Tab Tab Tab Return                 # cell (0, 0) gets code 3
keys Right Tab Tab Return               # cell (1, 0) gets code 5
keys Down Tab Tab Tab Tab Tab Tab Tab Return  # cell (1, 1) gets code 12
keys Delete                             # and back to 0
keys s; text e2e; keys Return           # title
text 4; keys Return                     # saved as level 4

# Window pixels: the 640 x 480 picture scaled by a whole number and centred.
import -window "$window" "$scratch/window.png"
read -r width height < <(identify -format '%w %h\n' "$scratch/window.png")
scale=$(( width / 640 < height / 480 ? width / 640 : height / 480 ))
[ "$scale" -ge 1 ] || fail "window of ${width}x${height} is smaller than the screen"
left=$(( (width - 640 * scale) / 2 ))
top=$(( (height - 480 * scale) / 2 ))
colour_at() {
  convert "$scratch/window.png" -format "%[pixel:p{$((left + $1 * scale)),$((top + $2 * scale))}]" info: |
    sed -E 's/^srgba?\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}
check_colour() {
  local got
  got=$(colour_at "$1" "$2")
  [ "$got" = "$3" ] || fail "pixel ($1, $2) is $got, expected $3"
}
check_colour 5 5 0,170,170         # cell (0, 0), code 3: cyan
check_colour 15 5 170,0,170        # cell (1, 0), code 5: magenta
check_colour 15 15 0,0,0           # cell (1, 1), deleted
check_colour 10 20 255,85,85       # the cursor outline around cell (1, 1)
check_colour 481 240 255,255,255   # the separator line
check_colour 545 40 255,85,85      # the swatch in code 12

keys End
for _ in $(seq 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$editor_pid" 2>/dev/null; then fail "End did not end kvedit"; fi
wait "$editor_pid" || fail "kvedit ended with status $?: $(cat "$scratch/kvedit.log")"
editor_pid=

cd "$scratch/work"
[ -f uroven3.ur ] && [ ! -s uroven3.ur ] || fail "uroven3.ur is not the empty file that the load created"
[ "$(stat -c %s uroven4.ur)" = 4826 ] || fail "uroven4.ur is $(stat -c %s uroven4.ur) bytes, expected 4826"
bytes_at() { od -An -tx1 -v -j "$1" -N "$2" uroven4.ur | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
[ "$(bytes_at 0 8)" = "00 00 40 42 00 00 40 42" ] || fail "header is $(bytes_at 0 8)"
[ "$(bytes_at 8 2)" = "03 00" ] || fail "cell (0, 0) is $(bytes_at 8 2)"
[ "$(bytes_at 106 2)" = "05 00" ] || fail "cell (1, 0) is $(bytes_at 106 2)"
[ "$(bytes_at 108 2)" = "00 00" ] || fail "cell (1, 1) is $(bytes_at 108 2)"
[ "$(bytes_at 4810 16)" = "65 32 65 20 20 20 20 20 20 20 20 20 20 20 20 20" ] || fail "title is $(bytes_at 4810 16)"
# Every other cell is 0.
other=$(od -An -tx1 -v -j 10 -N 96 uroven4.ur; od -An -tx1 -v -j 110 -N 4700 uroven4.ur)
[ -z "$(echo "$other" | tr -d ' 0\n')" ] || fail "cells other than the painted ones are not 0"
echo "kvedit_paint: ok"
