#!/usr/bin/env bash
# obredit in a real window under Xvfb: starts with an empty picture, paints two pixels, saves the
# region up to cell (3, 3) as pic.obr, checks the file's bytes and window pixels, then opens the
# picture again and checks that it is drawn.
# Usage: obredit_paint.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
obredit=$build_dir/picture_editor/obredit

scratch=$(mktemp -d)
xvfb_pid=
editor_pid=
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "obredit_paint: $*" >&2; exit 1; }

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$scratch/display")
export SDL_AUDIODRIVER=dummy
mkdir "$scratch/work"

keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
text() { xdotool type --delay 80 "$1"; sleep 0.3; }

window=
start_editor() {
  (cd "$scratch/work" && exec "$obredit") 2>"$scratch/obredit.log" &
  editor_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^obredit$' | head -n 1) || fail "no obredit window"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
}

end_editor() {
  keys End
  for _ in $(seq 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$editor_pid" 2>/dev/null; then fail "End did not end obredit"; fi
  wait "$editor_pid" || fail "obredit ended with status $?: $(cat "$scratch/obredit.log")"
  editor_pid=
}

# Window pixels: the 640 x 480 picture scaled by a whole number and centred.
check_window() {
  import -window "$window" "$scratch/window.png"
  read -r width height < <(identify -format '%w %h\n' "$scratch/window.png")
  scale=$(( width / 640 < height / 480 ? width / 640 : height / 480 ))
  [ "$scale" -ge 1 ] || fail "window of ${width}x${height} is smaller than the screen"
  left=$(( (width - 640 * scale) / 2 ))
  top=$(( (height - 480 * scale) / 2 ))
  while [ $# -gt 0 ]; do
    local got
    got=$(convert "$scratch/window.png" -format "%[pixel:p{$((left + $1 * scale)),$((top + $2 * scale))}]" info: |
      sed -E 's/^srgba?\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/')
    [ "$got" = "$3" ] || fail "pixel ($1, $2) is $got, expected $3"
    shift 3
  done
}

start_editor
keys Return                              # no file: the empty picture
keys Tab Tab Tab Tab Return              # pixel (0, 0) red
keys Right Right Down
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return  # pixel (2, 1) yellow
keys s Down Right                        # region mode, corner at cell (3, 2)
check_window 5 5 170,0,0  25 15 255,255,85  40 30 255,255,85  20 10 0,0,0
keys Return; text pic.obr; keys Return   # saves pixels (0, 0) to (4, 3)
check_window 30 20 255,85,85  40 30 255,85,85
end_editor

cd "$scratch/work"
[ "$(stat -c %s pic.obr)" = 48 ] || fail "pic.obr is $(stat -c %s pic.obr) bytes, expected 48"
bytes=$(od -An -tx1 -v pic.obr | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
# width 4.0, height 3.0, then x outer and y inner: (0,0) red, (2,1) at offset 8 + 2 * (2 * 4 + 1).
expected="00 00 80 40 00 00 40 40 04 00$(printf ' 00 00%.0s' $(seq 8)) 0e 00$(printf ' 00 00%.0s' $(seq 10))"
[ "$bytes" = "$expected" ] || fail "pic.obr holds $bytes, expected $expected"

start_editor
text pic.obr; keys Return
check_window 5 5 170,0,0  25 15 255,255,85  45 5 0,0,0
end_editor
echo "obredit_paint: ok"
