#!/usr/bin/env bash
# Measures the console probe and the built programs in a real window under Xvfb, with public tools
# and interfaces only: GNU time for the peak memory (maximum resident set size), /proc/<pid>/stat
# (utime + stime, the kernel's process accounting) for the CPU share, and the X server's image of
# the window for the first frame.
#   - time from start to the first frame: from the exec to the first look at the window that
#     finds a pixel that is not black (tests/e2e/probe/first_frame.cpp looks every 2 ms at every
#     7th row through the X server, which bounds the error);
#   - CPU share of one core while idle: the console probe waiting without a time limit
#     (wait_or_key(0)) and polling the keyboard in a tight loop (poll_key); kvaplin in its menu
#     (its first screen) and in a level standing still; kvedit and obredit at their first screen
#     (the prompt) and in their key loops; and the editors while an arrow key is held (key repeat);
#   - CPU time from the exec to the idle first screen: the time on a CPU of all the program's
#     threads (/proc/<pid>/task/*/schedstat, in nanoseconds) 200 ms after the first frame;
#   - CPU share of one core while kvaplin's figure walks to and fro in level 1 (the arrow keys
#     held by turns), in a window at scale 2 (a 1920 x 1200 display) and at scale 3 (2048 x 1536);
#   - peak memory of each run;
#   - the level tune through SDL's disk audio driver (kvaplin --sound, level 1 started): the
#     length in samples of each of its 15 tones against its 42 periods of the music clock.
# The target for every idle figure is below 2 % of one core; the script exits 1 when one is at or
# above it (the figures with a key held are not idle and are not checked).
# Each program runs in a scratch directory seeded with the compiled bundled content.
# Usage: scripts/measure.sh [BUILD-DIR [SECONDS]]   (defaults: build/, 5 seconds per figure)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-5}
idle_target_percent=2
# shellcheck source-path=SCRIPTDIR/..
source "$top/tests/e2e/lib.sh"
require_tools Xvfb xdotool
gnu_time=/usr/bin/time
[ -x "$gnu_time" ] || { echo "measure.sh: GNU time ($gnu_time, Debian package time) is needed"; exit 1; }
[ -d "$build/content" ] || { echo "measure.sh: no compiled content in $build/content: build first"; exit 1; }
probe=$build/tests/e2e/console_probe
first_frame=$build/tests/e2e/first_frame
if [ ! -x "$probe" ] || [ ! -x "$first_frame" ]; then cmake --build "$build" --target console_probe first_frame; fi

make_scratch

start_xvfb "$scratch" 1024x768
export SDL_AUDIODRIVER=dummy
ticks_per_second=$(getconf CLK_TCK)
now() { date +%s%N; }

# The program's own process: GNU time runs it as its child.
program_of() { pgrep -P "$1" | head -n 1; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
cpu_ms() { cat "/proc/$1/task/"*/schedstat | awk '{ ns += $1 } END { printf "%d", ns / 1e6 }'; }

# cpu_share LABEL PID [LIMIT]: prints the share of one core that process PID takes over the next
# $seconds; with LIMIT (a percentage) it marks the figure and fails when the share is at or above it.
cpu_share() {
  local label=$1 pid=$2 limit=${3:-} before after t0 t1
  before=$(cpu_ticks "$pid")
  t0=$(now)
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  t1=$(now)
  awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v ns=$((t1 - t0)) -v label="$label" \
      -v limit="$limit" 'BEGIN {
    percent = 100 * ticks / hz / (ns / 1e9)
    over = limit != "" && percent >= limit
    printf "%-48s %6.2f %% of one core%s\n", label, percent, over ? "  ABOVE THE TARGET" : ""
    exit over }'
}

# idle_share LABEL PID: cpu_share checked against the idle target; notes a figure above it.
over_target=0
idle_share() { cpu_share "$1" "$2" "$idle_target_percent" || over_target=1; }

# start LABEL TITLE PROGRAM [ARGUMENTS...]: starts PROGRAM under GNU time in a fresh directory with
# the content and prints the time from start to its first non-black frame in the window titled
# TITLE, and the CPU time it took to get there. Sets program_pid (GNU time), pid (the program) and
# window.
start() {
  local label=$1 name=$2 started shown
  shift 2
  rm -rf "$scratch/run"
  mkdir "$scratch/run"
  cp "$build/content/"* "$scratch/run/"
  started=$(now)
  (cd "$scratch/run" && exec "$gnu_time" -f '%M' -o "$scratch/rss" "$@") >"$scratch/program.log" 2>&1 &
  program_pid=$!
  shown=$("$first_frame" "$name" "$started" 20) || { echo "$name: no frame"; cat "$scratch/program.log"; exit 1; }
  pid=$(program_of "$program_pid")
  printf "%-48s %6d ms\n" "$label: start to first frame" "$shown"
  sleep 0.2
  printf "%-48s %6d ms\n" "$label: CPU from exec to the idle first screen" "$(cpu_ms "$pid")"
  window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] || { echo "$name: no window"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
}

# finish LABEL KEYS...: ends the program with its keys (with SIGTERM, which SDL turns into a
# closed window, when none are given) and prints its peak memory.
finish() {
  local label=$1
  shift
  if [ $# -gt 0 ]; then xdotool key --delay 150 "$@"; else kill -TERM "$pid"; fi
  wait_for_exit "$program_pid" 10 || { echo "$label did not end"; exit 1; }
  program_pid=
  printf "%-48s %6d kB\n" "$label: peak memory (max RSS)" "$(tail -n 1 "$scratch/rss")"
}

hold_key_share() { # LABEL KEY
  xdotool keydown "$2"
  cpu_share "$1" "$pid"
  xdotool keyup "$2"
}

echo "measure.sh: $build, ${seconds} s per CPU figure, $(nproc) cores: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

start "console_probe idle-wait" console_probe "$probe" idle-wait "$scratch/report"
idle_share "console_probe idle-wait: in wait_or_key(0)" "$pid"
finish "console_probe idle-wait" Escape

start "console_probe idle-poll" console_probe "$probe" idle-poll "$scratch/report"
idle_share "console_probe idle-poll: in a poll_key loop" "$pid"
finish "console_probe idle-poll" Escape

start kvaplin kvaplin "$build/game/kvaplin"
idle_share "kvaplin: idle in the menu (its first screen)" "$pid"
xdotool key Return
sleep 2
idle_share "kvaplin: in level 1, standing still" "$pid"
finish kvaplin Escape Down Down Return

start kvedit kvedit "$build/level_editor/kvedit"
idle_share "kvedit: idle at its first screen (the prompt)" "$pid"
xdotool type --delay 100 1
xdotool key Return
sleep 1
idle_share "kvedit: idle in the key loop" "$pid"
hold_key_share "kvedit: Right held (key repeat)" Right
finish kvedit End

start obredit obredit "$build/picture_editor/obredit"
idle_share "obredit: idle at its first screen (the prompt)" "$pid"
xdotool type --delay 100 zed.obr
xdotool key Return
sleep 1
idle_share "obredit: idle in the key loop" "$pid"
hold_key_share "obredit: Right held (key repeat)" Right
finish obredit End

# walk_share SCALE DISPLAY-SIZE: kvaplin on a display of that size, whose window opens at SCALE,
# walking to and fro in level 1 for $seconds.
walk_share() {
  local scale=$1 size=$2 before after t0 t1 key=Right
  stop_process "$xvfb_pid"
  start_xvfb "$scratch" "$size"
  start "kvaplin at scale $scale" kvaplin "$build/game/kvaplin"
  xdotool key Return
  sleep 2
  before=$(cpu_ticks "$pid")
  t0=$(now)
  while [ $(($(now) - t0)) -lt $((seconds * 1000000000)) ]; do
    xdotool keydown "$key"
    sleep 1
    xdotool keyup "$key"
    if [ "$key" = Right ]; then key=Left; else key=Right; fi
  done
  after=$(cpu_ticks "$pid")
  t1=$(now)
  awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v ns=$((t1 - t0)) -v label="kvaplin: walking in level 1 at scale $scale" \
    'BEGIN { printf "%-48s %6.2f %% of one core\n", label, 100 * ticks / hz / (ns / 1e9) }'
  # Where the walk ended the figure may have fallen; the signal ends the game wherever it is.
  finish "kvaplin at scale $scale"
}
walk_share 2 1920x1200
walk_share 3 2048x1536

# The level tune as SDL's disk audio driver writes it (16-bit mono samples at 44.1 kHz): the runs
# of samples that are not silent are its tones.
stop_process "$xvfb_pid"
start_xvfb "$scratch" 1024x768
start "kvaplin --sound (disk audio)" kvaplin \
  env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/tune.raw" "$build/game/kvaplin" --sound
xdotool key Return
sleep 4
finish "kvaplin --sound (disk audio)"
od -An -v -t d2 -w2 "$scratch/tune.raw" | awk -v expected="$(awk 'BEGIN { print 42 * 2048 / 1193182 * 44100 }')" '
  $1 != 0 { n++; next }
  n > 0 { length_of[++tones] = n; n = 0 }
  END {
    if (n > 0) length_of[++tones] = n
    if (tones == 0) { print "level tune on the disk driver: no sound recorded"; exit 1 }
    for (i = 1; i <= tones; i++) {
      sum += length_of[i]
      off = (length_of[i] - expected) / expected * 100
      size = off < 0 ? -off : off
      if (size > worst_size) { worst_size = size; worst = off }
    }
    printf "%-48s %d tones, mean %.1f samples for %.1f: %+.2f %%, worst %+.2f %%\n",
      "level tune on the disk audio driver", tones, sum / tones, expected, (sum / tones - expected) / expected * 100, worst
  }'

if [ "$over_target" -ne 0 ]; then
  echo "measure.sh: an idle figure is at or above the target of $idle_target_percent % of one core"
  exit 1
fi
echo "measure.sh: every idle figure is below the target of $idle_target_percent % of one core"
