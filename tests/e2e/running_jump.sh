#!/usr/bin/env bash
# A running jump in a real window under Xvfb: Right held, Up tapped 10 times at random instants,
# and each tap counted as a jump when the window shows the figure off the floor 0.3 s later.
# The window system repeats only the newest key held: after a tap Right falls silent although it
# is held. So the test lets go of Right and presses it again with each tap, in one batch of events
# just before the Up, as a player does who sees the figure stop.
#   - With the responsive keys (the default) every tap jumps: the tick that reads the fresh Right
#     keeps the fresh Up for the next tick (at least 9 of 10 are asked for, to allow one tap that a slow machine
#     lands in the air of the jump before). And Right, still held after the tap, steps on every
#     tick, so the figure runs on to the wall at the end of its floor (column 46).
#   - With --classic-keys the tick rules drop the tap: the Up comes right behind a fresh Right,
#     within a millisecond; the tick that reads the Right drops the Up with its key flush, and a tick that
#     read a key before drops both. An Up is read only when that tick's flush falls into the
#     millisecond between the two presses, about one tap in a hundred (of ticks of at least 60
#     ms): the test allows 2 of 10, against the 9 asked for without it. Nor does Right repeat
#     after the first tap, so the figure stops short of the wall.
# Usage: running_jump.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert
kvaplin=$build/game/kvaplin
require_built "$kvaplin" "$build/tools/kvcontent"

make_scratch
fail() { echo "FAIL: running_jump: $*"; exit 1; }

mkdir "$scratch/play"
cd "$scratch/play"
write_play_files "$build"

start_xvfb "$scratch" 1024x768
export SDL_AUDIODRIVER=dummy

brown=6 green=2
taps=10

# "r,g,b" of screen pixel ($1, $2) in the window's grab $3.png, which grab_window_image made.
grabbed_rgb() {
  convert "$3.png" -crop "1x1+$((left + $1 * scale))+$((top + $2 * scale))" -depth 8 txt:- |
    sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}

# Runs the game with options $1...; prints the number of taps that jumped and the figure's column
# at the end, read from the map.
run() {
  local jumps=0 tap gap column=- x
  start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" "$@" || exit 1
  xdotool key Return  # "Hrat KVAPLIN"
  sleep 2             # the level intro waits one second
  xdotool keydown Right
  sleep 0.8
  for ((tap = 1; tap <= taps; tap++)); do
    gap=$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 1.3 + 0.6 * r / 32767 }')
    sleep "$gap"
    xdotool keyup Right keydown Right keydown Up
    sleep 0.04
    xdotool keyup Up
    sleep 0.26
    grab_window_image "$window" "$scratch/shot" || fail "no grab of the window"
    # The cell under the figure: the floor when it stands, empty when it is up in a jump.
    [ "$(grabbed_rgb 320 290 "$scratch/shot")" = "$(palette_rgb "$brown")" ] || jumps=$((jumps + 1))
  done
  xdotool keyup Right
  sleep 1
  xdotool key Tab
  sleep 0.5
  grab_window "$window" "$scratch/map" || fail "no grab of the map"
  for ((x = 0; x < 48; x++)); do
    [ -z "$(colour_mismatch $((196 + 4 * x)) $((116 + 4 * 10)) "$green")" ] && column=$x
  done
  stop_process "$program_pid"
  program_pid=
  echo "$jumps $column"
}

read -r classic classic_column < <(run --classic-keys)
echo "running_jump: with --classic-keys $classic of $taps taps jumped; the figure stopped at column $classic_column"
read -r responsive column < <(run)
echo "running_jump: with the responsive keys $responsive of $taps taps jumped; the figure ended at column $column"

[ "$responsive" -ge 9 ] || fail "with the responsive keys only $responsive of $taps taps jumped"
[ "$column" = 46 ] || fail "with the responsive keys the figure stopped at column $column, not at the wall (46)"
[ "$classic" -le 2 ] || fail "with --classic-keys $classic of $taps taps jumped: the key flush drops nearly every one"
[ "$classic_column" != 46 ] || fail "with --classic-keys the figure ran to the wall: Right repeated after a tap"
echo "running_jump: ok"
