#!/usr/bin/env bash
# obredit in a real window under Xvfb: starts with an empty picture, paints two pixels, saves the
# region up to cell (3, 3) as pic.obr, checks the file's bytes and window pixels, then opens the
# picture again and checks that it is drawn.
# Usage: obredit_paint.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert
obredit=$build_dir/picture_editor/obredit
require_built "$obredit"

make_scratch
fail() { echo "obredit_paint: $*" >&2; exit 1; }

start_xvfb "$scratch" 800x600
export SDL_AUDIODRIVER=dummy
mkdir "$scratch/work"
cd "$scratch/work"

keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
text() { xdotool type --delay 80 "$1"; sleep 0.3; }

start_editor() {
  start_in_window obredit "$scratch/obredit.log" "$obredit" || exit 1
}

end_editor() {
  keys End
  wait_for_exit "$program_pid" 5 || fail "End did not end obredit"
  program_pid=
  [ "$exit_status" -eq 0 ] || fail "obredit ended with status $exit_status: $(cat "$scratch/obredit.log")"
}

# Grabs the window and checks screen pixels: x, y and the palette colour, three numbers a pixel.
check_window() {
  local mismatch
  grab_window "$window" "$scratch/window" || fail "no grab of the window"
  while [ $# -gt 0 ]; do
    mismatch=$(colour_mismatch "$1" "$2" "$3")
    [ -z "$mismatch" ] || fail "$mismatch"
    shift 3
  done
}

start_editor
keys Return                              # no file: the empty picture
keys Tab Tab Tab Tab Return              # pixel (0, 0) red
keys Right Right Down
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return  # pixel (2, 1) yellow
keys s Down Right                        # region mode, corner at cell (3, 2)
check_window 5 5 4  25 15 14  40 30 14  20 10 0  # red, yellow, yellow, black
keys Return; text pic.obr; keys Return   # saves pixels (0, 0) to (4, 3)
check_window 30 20 12  40 30 12                  # light red
end_editor

[ "$(stat -c %s pic.obr)" = 48 ] || fail "pic.obr is $(stat -c %s pic.obr) bytes, expected 48"
bytes=$(od -An -tx1 -v pic.obr | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
# width 4.0, height 3.0, then x outer and y inner: (0,0) red, (2,1) at offset 8 + 2 * (2 * 4 + 1).
expected="00 00 80 40 00 00 40 40 04 00$(printf ' 00 00%.0s' $(seq 8)) 0e 00$(printf ' 00 00%.0s' $(seq 10))"
[ "$bytes" = "$expected" ] || fail "pic.obr holds $bytes, expected $expected"

start_editor
text pic.obr; keys Return
check_window 5 5 4  25 15 14  45 5 0
end_editor
echo "obredit_paint: ok"
