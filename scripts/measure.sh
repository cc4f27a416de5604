#!/usr/bin/env bash
# Measures the built programs in a real window under Xvfb, with public tools only: GNU time for the
# peak memory (maximum resident set size), /proc/<pid>/stat (utime + stime, the kernel's process
# accounting) for the CPU share, and window grabs (ImageMagick's import) for the first frame.
#   - time from start to the first frame: from the exec to the first grab of the window that
#     shows a pixel that is not black (the grabs are about 20 ms apart, which bounds the error);
#   - CPU share of one core while idle: kvaplin in its menu and in a level standing still, kvedit
#     and obredit in their key loops; and the editors while an arrow key is held (key repeat);
#   - peak memory of each run.
# Each program runs in a scratch directory seeded with the compiled bundled content.
# Usage: scripts/measure.sh [BUILD-DIR [SECONDS]]   (defaults: build/, 5 seconds per figure)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-5}
# shellcheck source-path=SCRIPTDIR/..
source "$top/tests/e2e/lib.sh"
require_tools Xvfb xdotool import convert
gnu_time=/usr/bin/time
[ -x "$gnu_time" ] || { echo "measure.sh: GNU time ($gnu_time, Debian package time) is needed"; exit 1; }
[ -d "$build/content" ] || { echo "measure.sh: no compiled content in $build/content: build first"; exit 1; }

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  stop_process "$program_pid"
  stop_process "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1024x768
export SDL_AUDIODRIVER=dummy
ticks_per_second=$(getconf CLK_TCK)
now() { date +%s%N; }

# The program's own process: GNU time runs it as its child.
program_of() { pgrep -P "$1" | head -n 1; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# cpu_share LABEL PID: the share of one core that process PID takes over the next $seconds.
cpu_share() {
  local label=$1 pid=$2 before after t0 t1
  before=$(cpu_ticks "$pid")
  t0=$(now)
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  t1=$(now)
  awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v ns=$((t1 - t0)) -v label="$label" 'BEGIN {
    printf "%-44s %6.2f %% of one core\n", label, 100 * ticks / hz / (ns / 1e9) }'
}

# start NAME PROGRAM: starts PROGRAM under GNU time in a fresh directory with the content and
# prints the time from start to its first non-black frame. Sets program_pid (GNU time), pid (the
# program) and window.
start() {
  local name=$1 program=$2 started seen=
  rm -rf "$work/run"
  mkdir "$work/run"
  cp "$build/content/"* "$work/run/"
  started=$(now)
  (cd "$work/run" && exec "$gnu_time" -f '%M' -o "$work/rss" "$program") >"$work/program.log" 2>&1 &
  program_pid=$!
  window=
  while [ -z "$window" ]; do
    window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
    [ $(($(now) - started)) -lt 20000000000 ] || { echo "$name: no window"; cat "$work/program.log"; exit 1; }
    [ -n "$window" ] || sleep 0.01
  done
  while [ -z "$seen" ]; do
    local brightest
    brightest=$(import -window "$window" -colorspace gray -format '%[fx:maxima]' info: 2>/dev/null || echo 0)
    if awk -v b="$brightest" 'BEGIN { exit !(b > 0) }'; then seen=$(now); fi
    [ $(($(now) - started)) -lt 20000000000 ] || { echo "$name: the window stayed black"; exit 1; }
  done
  pid=$(program_of "$program_pid")
  printf "%-44s %6d ms\n" "$name: start to first frame" $(((seen - started) / 1000000))
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
}

# finish NAME KEYS...: ends the program with its keys and prints its peak memory.
finish() {
  local name=$1
  shift
  xdotool key --delay 150 "$@"
  wait_for_exit "$program_pid" 10 || { echo "$name did not end"; exit 1; }
  program_pid=
  printf "%-44s %6d kB\n" "$name: peak memory (max RSS)" "$(tail -n 1 "$work/rss")"
}

hold_key_share() { # LABEL KEY
  xdotool keydown "$2"
  cpu_share "$1" "$pid"
  xdotool keyup "$2"
}

echo "measure.sh: $build, ${seconds} s per CPU figure, $(nproc) cores: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

start kvaplin "$build/game/kvaplin"
cpu_share "kvaplin: idle in the menu" "$pid"
xdotool key Return
sleep 2
cpu_share "kvaplin: in level 1, standing still" "$pid"
finish kvaplin Escape Down Down Return

start kvedit "$build/level_editor/kvedit"
xdotool type --delay 100 1
xdotool key Return
sleep 1
cpu_share "kvedit: idle in the key loop" "$pid"
hold_key_share "kvedit: Right held (key repeat)" Right
finish kvedit End

start obredit "$build/picture_editor/obredit"
xdotool type --delay 100 zed.obr
xdotool key Return
sleep 1
cpu_share "obredit: idle in the key loop" "$pid"
hold_key_share "obredit: Right held (key repeat)" Right
finish obredit End
