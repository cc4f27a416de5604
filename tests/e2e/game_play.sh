#!/usr/bin/env bash
# kvaplin in a real window under Xvfb, played with xdotool in a scratch directory with a level and
# pictures that this script writes: holding Right walks and the window scrolls with the figure,
# Up jumps and lands, Tab shows the map with the figure's cell, Esc opens the menu and Enter
# resumes, "Konec" ends the program with status 0. Also prints the CPU time the game used while
# it stood still, and, with --measure-ticks N (needs perf and root), the period of N ticks.
# Usage: game_play.sh BUILD_DIR [--measure-ticks N]
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [--measure-ticks N]}" && pwd)
measure_ticks=0
if [ "${2:-}" = --measure-ticks ]; then measure_ticks=${3:?--measure-ticks needs a count}; fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert
kvaplin=$build/game/kvaplin
require_built "$kvaplin" "$build/tools/kvcontent"

make_scratch
cleanup_more() { [ "$measure_ticks" -gt 0 ] && perf probe -q --del probe_kvaplin:tick 2>/dev/null || true; }
fail() { echo "FAIL: game_play: $*"; exit 1; }

# ---- The files of the game, written here so that the test does not depend on bundled content.
mkdir "$scratch/play"
cd "$scratch/play"
write_play_files "$build"

# ---- The window.
start_xvfb "$scratch" 1024x768
export SDL_AUDIODRIVER=dummy
start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" || exit 1

grab() { grab_window "$window" "$scratch/shot" || fail "no grab of the window"; }
# Fails unless screen pixel (x, y) of the last grab has palette colour $3; $4 says what it shows.
expect_colour() {
  local mismatch
  mismatch=$(colour_mismatch "$1" "$2" "$3")
  [ -z "$mismatch" ] || fail "$4: $mismatch"
}
has_colour() { [ -z "$(colour_mismatch "$1" "$2" "$3")" ]; }
keys() { xdotool key --delay 100 "$@"; }

black=0 green=2 brown=6 dark_grey=8 light_blue=9 light_green=10 light_cyan=11 white=15

keys Return           # "Hrat KVAPLIN"
sleep 2               # the level intro waits one second
grab
expect_colour 320 240 "$light_blue" "the figure at the start"
expect_colour 320 290 "$brown" "the floor under the figure"
expect_colour 94 64 "$light_green" "the frame"
expect_colour 10 10 "$dark_grey" "the background"

# ---- Standing still: the tick sleeps.
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }
before=$(cpu_ticks)
sleep 3
after=$(cpu_ticks)
echo "game_play: CPU while standing for 3 s: $(((after - before) * 1000 / ticks_per_second)) ms"

# ---- Holding Right walks; the figure faces right while it walks.
xdotool keydown Right
sleep 1
grab
xdotool keyup Right
expect_colour 320 240 "$light_cyan" "the figure walking right"

# ---- Tab: the map, with the figure's cell (row 10) in green.
sleep 1
keys Tab
sleep 0.5
grab
expect_colour 194 114 "$light_green" "the map frame"
column=
for ((x = 0; x < 48; x++)); do
  if has_colour $((196 + 4 * x)) $((116 + 4 * 10)) "$green"; then column=$x; fi
done
[ -n "$column" ] || fail "no green block for the figure on the map"
[ "$column" -gt 6 ] || fail "holding Right for a second walked only to column $column"
echo "game_play: holding Right for 1 s walked from column 5 to column $column"

# ---- Enter closes the map (and is the next tick's key, which does nothing); the window shows
# the marks of row 12 around the figure's column: it has scrolled with the figure.
keys Return
sleep 0.5
grab
expect_colour 94 64 "$light_green" "the frame after the map"
for ((dx = -4; dx <= 4; dx++)); do
  x=$((column + dx))
  if ((x >= 0 && x <= 47 && x % 2 == 0)); then expected=$brown; else expected=$black; fi
  expect_colour $((320 + 50 * dx)) 340 "$expected" "the mark of column $x in the window"
done

# ---- Up jumps: the figure leaves the floor and lands again about 0.85 s later.
keys Up
sleep 0.25
grab
expect_colour 320 240 "$light_blue" "the figure in the air"
expect_colour 320 290 "$black" "the empty cell under the jumping figure"
sleep 1.5
grab
expect_colour 320 290 "$brown" "the floor under the landed figure"

# ---- Esc: the menu over the play screen; Enter resumes on the same spot.
keys Escape
sleep 0.5
grab
[ "$(count_colour_in_row 264 359 152 "$white")" -gt 0 ] || fail "no menu text on row 10"
keys Return
sleep 0.5
grab
expect_colour 94 64 "$light_green" "the frame after the menu"
expect_colour 320 290 "$brown" "the floor after the menu"
keys Tab
sleep 0.5
grab
has_colour $((196 + 4 * column)) $((116 + 4 * 10)) "$green" || fail "the figure moved during the menu"
keys Return
sleep 0.3

# ---- The tick period: a perf uprobe on the entry of game::Game::tick records when every tick
# begins. Measured once while the figure stands and once while Up is held (it jumps again and
# again, so the window is redrawn and key repeats arrive during the pauses).
measure() {
  local label=$1 seconds=$(((measure_ticks * 60 + 999) / 1000 + 1))
  perf record -q -e probe_kvaplin:tick -p "$program_pid" -o "$scratch/ticks.data" -- sleep "$seconds" >/dev/null 2>&1 ||
    fail "perf record failed"
  perf script -i "$scratch/ticks.data" -F time 2>/dev/null | tr -d ' :' | awk -v wanted="$measure_ticks" -v label="$label" '
    { starts[n++] = $1 }
    END {
      if (n < 3) { print "game_play: too few ticks recorded"; exit 1 }
      count = 0
      for (i = 1; i < n && count < wanted; i++) {
        period = (starts[i] - starts[i - 1]) * 1000; sum += period; sumsq += period * period; count++
        if (count == 1 || period < low) low = period
        if (count == 1 || period > high) high = period
      }
      mean = sum / count; sd = sqrt(sumsq / count - mean * mean)
      printf "game_play: tick period %s, %d ticks: mean %.2f ms, sd %.2f ms, min %.2f ms, max %.2f ms\n",
        label, count, mean, sd, low, high
    }'
}
if [ "$measure_ticks" -gt 0 ]; then
  command -v perf >/dev/null || fail "--measure-ticks needs perf"
  perf probe -q -x "$kvaplin" --add 'tick=_ZN4game4Game4tickEv' || fail "cannot add a uprobe (needs root)"
  measure "standing"
  xdotool keydown Up
  measure "jumping (Up held)"
  xdotool keyup Up
  perf probe -q --del probe_kvaplin:tick
  sleep 1
fi

# ---- "Konec": Esc, Down twice, Enter.
keys Escape Down Down Return
wait_for_exit "$program_pid" 5 || fail "Konec did not end kvaplin"
program_pid=
[ "$exit_status" -eq 0 ] || fail "kvaplin ended with status $exit_status: $(cat "$scratch/kvaplin.err")"
echo "game_play: ok"
