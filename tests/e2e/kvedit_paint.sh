#!/usr/bin/env bash
# kvedit in a real window under Xvfb: answers level 3, paints two cells, saves them with a title as
# level 4, and checks the bytes of both files and a few pixels of the window.
# Usage: kvedit_paint.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert
kvedit=$build_dir/level_editor/kvedit
require_built "$kvedit"

make_scratch
fail() { echo "kvedit_paint: $*" >&2; exit 1; }

start_xvfb "$scratch" 800x600
export SDL_AUDIODRIVER=dummy

mkdir "$scratch/work"
cd "$scratch/work"
start_in_window kvedit "$scratch/kvedit.log" "$kvedit" || exit 1

keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
text() { xdotool type --delay 80 "$1"; sleep 0.3; }

text 3; keys Return                     # level 3: missing, created empty
keys Tab Tab Tab Return                 # cell (0, 0) gets code 3
keys Right Tab Tab Return               # cell (1, 0) gets code 5
keys Down Tab Tab Tab Tab Tab Tab Tab Return  # cell (1, 1) gets code 12
keys Delete                             # and back to 0
keys s; text e2e; keys Return           # title
text 4; keys Return                     # saved as level 4

grab_window "$window" "$scratch/window" || fail "no grab of the window"
check_colour() {
  local mismatch
  mismatch=$(colour_mismatch "$1" "$2" "$3")
  [ -z "$mismatch" ] || fail "$mismatch"
}
check_colour 5 5 3      # cell (0, 0), code 3: cyan
check_colour 15 5 5     # cell (1, 0), code 5: magenta
check_colour 15 15 0    # cell (1, 1), deleted
check_colour 10 20 12   # the cursor outline around cell (1, 1): light red
check_colour 481 240 15 # the separator line: white
check_colour 545 40 12  # the swatch in code 12

keys End
wait_for_exit "$program_pid" 5 || fail "End did not end kvedit"
program_pid=
[ "$exit_status" -eq 0 ] || fail "kvedit ended with status $exit_status: $(cat "$scratch/kvedit.log")"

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
