#!/usr/bin/env bash
# Held arrows in a real window under Xvfb, with the keyboard's repeat set as a player's keyboard
# has it (660 ms delay, 25 a second) and xdotool holding the keys: the test sends no repeats itself.
# The level: a flat floor, the figure at column 5 of its walking row (row 10), and a coin in every
# cell of row 7 from column 6 on, the row where a jump from the floor stays at the top.
#   - Right held for 1.0 s from standing: with the keys as the game starts (responsive) the figure
#     steps every tick of about 60 ms, so it walks at least 14 cells. With --classic-keys each step
#     takes a key press: the press, then the window system's repeats, the first 660 ms after it and
#     then one every 40 ms; so it walks no more cells than those presses, as long as Right was
#     held (measured here), allow.
#   - Right held, Up tapped once while running: the figure rises 3 cells, stays 8 ticks at the top
#     and comes down, and Right, still held, steps on every tick of it, so it takes a coin with each
#     step along the top (9 or 10 of them): at least 7 are asked for. With --classic-keys the tap
#     stops the repeat of Right (the window system repeats only the newest key), so the figure
#     goes straight up: at most 2 coins.
# The coins are counted by replaying the game's recording (kvcheck --replay), the walk on the map.
# Usage: held_arrows.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool xset import convert
kvaplin=$build/game/kvaplin
kvcheck=$build/tools/kvcheck
require_built "$kvaplin" "$kvcheck" "$build/tools/kvcontent"

make_scratch
failures=0
fail() {
  echo "FAIL: held_arrows: $*"
  failures=$((failures + 1))
}

mkdir "$scratch/play"
cd "$scratch/play"
write_play_files "$build"
coins=$(printf 'o%.0s' $(seq 40))
{
  echo "HELD ARROWS"
  for ((y = 0; y < 7; y++)); do echo "#..............................................#"; done
  echo "#.....${coins}.#"
  for ((y = 8; y < 10; y++)); do echo "#..............................................#"; done
  echo "#....S.........................................#"
  printf '#%.0s' $(seq 48)
  echo
} | write_level_file "$build" uroven1.ur

start_xvfb "$scratch" 1024x768
export SDL_AUDIODRIVER=dummy
xset r rate 660 25
xset q | grep -q 'auto repeat delay:  *660 *repeat rate:  *25' || { echo "FAIL: xset did not set the repeat: $(xset q | grep 'repeat delay')"; exit 1; }

green=2
now_ms() { date +%s%3N; }

# Starts the game with options $1... and enters level 1.
start_game() {
  start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" "$@" || exit 1
  xdotool key Return  # "Hrat KVAPLIN"
  sleep 2             # the level intro waits one second
}

# Holds Right for 1.0 s from standing; prints the cells walked (from the map) and how long Right
# was held, in milliseconds.
walk() {
  local column=- x down up
  start_game "$@"
  down=$(now_ms)
  xdotool keydown Right
  sleep 1.0
  xdotool keyup Right
  up=$(now_ms)
  sleep 0.5
  xdotool key Tab
  sleep 0.5
  grab_window "$window" "$scratch/map" || { echo "- 0"; return; }
  for ((x = 0; x < 48; x++)); do
    [ -z "$(colour_mismatch $((196 + 4 * x)) $((116 + 4 * 10)) "$green")" ] && column=$x
  done
  stop_process "$program_pid"
  program_pid=
  [ "$column" = - ] && { echo "- $((up - down))"; return; }
  echo "$((column - 5)) $((up - down))"
}

# Holds Right, taps Up once while running, lets go of Right after the jump; prints the points.
running_jump() {
  local recording=$scratch/jump$#.rec output
  start_game --record "$recording" "$@"
  xdotool keydown Right
  sleep 0.4
  xdotool keydown Up
  sleep 0.04
  xdotool keyup Up
  sleep 1.5
  xdotool keyup Right
  sleep 0.3
  kill -TERM "$program_pid"
  wait_for_exit "$program_pid" 5 || true
  program_pid=
  output=$("$kvcheck" --replay "$recording" "$scratch/play" 2>&1) || { echo "- $output"; return; }
  sed -n 's/^.*: level 1, \([0-9]*\) points\{0,1\}, .*$/\1/p' <<<"$output"
}

read -r walked held_ms < <(walk)
read -r classic_walked classic_held_ms < <(walk --classic-keys)
jump_coins=$(running_jump)
classic_jump_coins=$(running_jump --classic-keys)
echo "held_arrows: Right held 1.0 s walks $walked cells ($held_ms ms held), with --classic-keys $classic_walked ($classic_held_ms ms held)"
echo "held_arrows: a running jump takes $jump_coins coins of the top row, with --classic-keys $classic_jump_coins"

# The press and the repeats that came while Right was held, with one more for the rounding.
classic_presses=$((1 + (classic_held_ms > 660 ? (classic_held_ms - 660) / 40 + 1 : 0)))
# Whether $1 is a whole number of at least $2 (at_least) or at most $2 (at_most).
at_least() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge "$2" ]; }
at_most() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -le "$2" ]; }
at_least "$walked" 14 || fail "Right held 1.0 s walked $walked cells, not at least 14"
at_most "$classic_walked" "$classic_presses" ||
  fail "with --classic-keys Right held $classic_held_ms ms walked $classic_walked cells, more than its $classic_presses presses"
at_least "$jump_coins" 7 || fail "the running jump took $jump_coins coins, not at least 7"
at_most "$classic_jump_coins" 2 || fail "with --classic-keys the running jump took $classic_jump_coins coins, more than 2"
[ "$failures" -eq 0 ] || exit 1
echo "held_arrows: ok"
