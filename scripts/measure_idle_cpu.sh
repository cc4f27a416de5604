#!/usr/bin/env bash
# Measures how much of one core a program takes while it sits idle in the real window, under Xvfb:
# the console probe waiting without a time limit (wait_or_key(0)) and polling the keyboard in a
# tight loop (poll_key), and each program that is built (kvaplin, kvedit, obredit) at its first
# screen. CPU time is utime + stime of the whole process from /proc/<pid>/stat over the interval.
# The target is below 2 % for each; exits 1 when one is above it.
# Usage: measure_idle_cpu.sh [BUILD-DIR [SECONDS]]   (defaults: build/, 5 seconds)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-5}
target_percent=2
# shellcheck source-path=SCRIPTDIR/..
source "$top/tests/e2e/probe/xvfb.sh"
require_tools Xvfb xdotool

probe=$build/tests/e2e/console_probe
[ -x "$probe" ] || cmake --build "$build" --target console_probe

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

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }

over_target=0
# measure LABEL WINDOW-TITLE COMMAND...: starts the command in a fresh directory, waits for its
# window and a second more to settle, then measures.
measure() {
  local label=$1 title=$2
  shift 2
  mkdir -p "$work/run"
  (cd "$work/run" && exec "$@") >"$work/program.log" 2>&1 &
  program_pid=$!
  if ! find_window "$title" >/dev/null; then
    echo "$label: no window titled $title"
    cat "$work/program.log"
    exit 1
  fi
  sleep 1
  local ticks_before time_before ticks_after time_after
  ticks_before=$(cpu_ticks "$program_pid")
  time_before=$(now)
  sleep "$seconds"
  ticks_after=$(cpu_ticks "$program_pid")
  time_after=$(now)
  stop_process "$program_pid"
  program_pid=
  rm -rf "$work/run"
  local verdict
  verdict=$(awk -v ticks=$((ticks_after - ticks_before)) -v hz="$ticks_per_second" \
      -v t0="$time_before" -v t1="$time_after" -v target="$target_percent" -v label="$label" 'BEGIN {
    percent = 100 * ticks / hz / (t1 - t0)
    printf "%-38s %6.2f %% of one core (%d ticks of 1/%d s in %.1f s)\n", label, percent, ticks, hz, t1 - t0
    exit percent >= target
  }') || over_target=1
  echo "$verdict"
}

measure "console probe in wait_or_key(0)" console_probe "$probe" idle-wait "$work/report"
measure "console probe in a poll_key loop" console_probe "$probe" idle-poll "$work/report"
for program in game/kvaplin level_editor/kvedit picture_editor/obredit; do
  name=${program#*/}
  [ -x "$build/$program" ] && measure "$name at its first screen" "$name" "$build/$program"
done

if [ "$over_target" -ne 0 ]; then
  echo "above the target of $target_percent %"
  exit 1
fi
echo "all below the target of $target_percent %"
