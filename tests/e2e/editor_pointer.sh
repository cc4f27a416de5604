#!/usr/bin/env bash
# kvedit and obredit in a real window, driven with xdotool's mouse: a click on a cell moves the
# cursor there, a drag in obredit paints exactly the cells of its lines, Ctrl+Z after the drag
# gives back the screen from before it pixel for pixel and Ctrl+Y (or Ctrl+Shift+Z) the one after
# it. Every shot is also held against the headless host's frame for the same steps.
# Usage: editor_pointer.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert compare identify
require_built "$build/level_editor/kvedit" "$build/picture_editor/obredit" "$build/tests/e2e/headless_frames"

make_scratch
failures=0
fail() { echo "FAIL: editor_pointer: $*"; failures=$((failures + 1)); }
start_xvfb "$scratch" 1600x1200
export SDL_AUDIODRIVER=dummy

# Runs program $1 in a window with frame script $1_pointer.frames; the shots go to $scratch/$1.
play_program() {
  local name=$1 path=$2 work=$scratch/$1-work frames=$scratch/$1 script=$here/frames/$1_pointer.frames mismatches
  mkdir -p "$work"
  render_frame_script "$build" "$name" "$script" "$work" "$frames" || { fail "headless_frames could not render $script"; return; }
  cd "$work"
  start_in_window "$name" "$scratch/$name.err" "$path" || { fail "no window"; return; }
  mismatches=$(play_frame_script "$window" "$script" "$build" "$frames")
  [ -z "$mismatches" ] || fail "$name in the window differs from the headless host:"$'\n'"$mismatches"
  if ! wait_for_exit "$program_pid" 10; then
    fail "$name did not end at the end of its script"
    stop_process "$program_pid"
  fi
  program_pid=
}

# The colour number of the middle of every cell (x, y) of the grid, 0 to 47, as "x y colour" lines,
# read from the window's screen in shot $2 of program $1.
cell_colours() {
  local screen=$scratch/$1/window-$2-screen.png palette="" index
  for index in $(seq 0 15); do palette="$palette $(palette_rgb "$index")"; done
  convert "$screen" -depth 8 txt:- | awk -F'[:(),]' -v palette="$palette" '
    BEGIN { n = split(palette, rgb, " "); for (i = 1; i <= n; i++) number[rgb[i]] = i - 1 }
    NR > 1 && $1 % 10 == 5 && $2 % 10 == 5 && $1 < 480 && $2 < 480 {
      key = ($4 + 0) "," ($5 + 0) "," ($6 + 0)
      print ($1 - 5) / 10, ($2 - 5) / 10, (key in number) ? number[key] : "?"
    }'
}

# Prints nothing when shots $2 and $3 of program $1 showed the same screen pixel for pixel.
same_screens() {
  local differing
  differing=$(compare -metric AE "$scratch/$1/window-$2-screen.png" "$scratch/$1/window-$3-screen.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || echo "$differing pixels differ"
}

play_program obredit "$build/picture_editor/obredit"
# The cells of the drawn lines: (15, 15) to (30, 30) and (30, 30) to (40, 30), in colour 4.
expected_line() {
  local x y
  for x in $(seq 0 47); do
    for y in $(seq 0 47); do
      if { [ "$x" = "$y" ] && [ "$x" -ge 15 ] && [ "$x" -le 30 ]; } || { [ "$y" = 30 ] && [ "$x" -ge 30 ] && [ "$x" -le 40 ]; }; then
        echo "$x $y 4"
      else
        echo "$x $y 0"
      fi
    done
  done | sort
}
if [ -f "$scratch/obredit/window-drawn-screen.png" ]; then
  wrong=$(comm -3 <(expected_line) <(cell_colours obredit drawn | sort) | head -n 5)
  [ -z "$wrong" ] || fail "the drag did not paint exactly its lines; cells that differ (expected, then seen):"$'\n'"$wrong"
  difference=$(same_screens obredit before undone)
  [ -z "$difference" ] || fail "Ctrl+Z after the drag does not give back the screen from before it: $difference"
  difference=$(same_screens obredit drawn redone)
  [ -z "$difference" ] || fail "Ctrl+Y does not give back the drawn screen: $difference"
  difference=$(same_screens obredit drawn redone_again)
  [ -z "$difference" ] || fail "Ctrl+Shift+Z does not give back the drawn screen: $difference"
else
  fail "no grab of obredit's drawn screen"
fi

play_program kvedit "$build/level_editor/kvedit"
if [ -f "$scratch/kvedit/window-clicked-screen.png" ]; then
  # The cursor's outline runs around cell (23, 12): from (230, 120) to (240, 130), in colour 12.
  outline=$(convert "$scratch/kvedit/window-clicked-screen.png" -depth 8 txt:- |
    awk -F'[:(),]' '($1 == 230 || $1 == 240) && $2 >= 120 && $2 <= 130 || ($2 == 120 || $2 == 130) && $1 >= 230 && $1 <= 240 { print $4 + 0 "," $5 + 0 "," $6 + 0 }' | sort -u)
  [ "$outline" = "$(palette_rgb 12)" ] || fail "the click on cell (23, 12) did not put the cursor there (its outline shows $outline)"
  colours() { cell_colours kvedit "$1" | awk '($1 == 23 && $2 == 12) || ($1 == 40 && $2 == 30) { printf "%s ", $3 }'; }
  [ "$(colours painted)" = "3 4 " ] || fail "cells (23, 12) and (40, 30) show $(colours painted), expected 3 4"
  [ "$(colours undone)" = "3 0 " ] || fail "after Ctrl+Z cells (23, 12) and (40, 30) show $(colours undone), expected 3 0"
  [ "$(colours redone)" = "3 4 " ] || fail "after Ctrl+Y cells (23, 12) and (40, 30) show $(colours redone), expected 3 4"
else
  fail "no grab of kvedit's screen after the click"
fi

[ "$failures" -eq 0 ] || exit 1
echo "editor_pointer: ok"
