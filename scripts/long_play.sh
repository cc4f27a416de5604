#!/usr/bin/env bash
# Walks kvaplin's figure to and fro in level 1 in a real window under Xvfb (the arrow keys held by
# turns, a second each) for MINUTES minutes and samples its resident memory (VmRSS from
# /proc/<pid>/status) every 10 seconds. Prints the samples and the growth from the first minute's
# sample to the highest one after it; exits 1 when that is more than 1 MB (1024 kB).
# Usage: scripts/long_play.sh [BUILD-DIR [MINUTES]]   (defaults: build/, 10 minutes)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
minutes=${2:-10}
limit_kb=1024
# shellcheck source-path=SCRIPTDIR/..
source "$top/tests/e2e/lib.sh"
require_tools Xvfb xdotool
[ -d "$build/content" ] || { echo "long_play.sh: no compiled content in $build/content: build first"; exit 1; }

make_scratch

start_xvfb "$scratch" 1920x1200
export SDL_AUDIODRIVER=dummy
mkdir "$scratch/run"
cp "$build/content/"* "$scratch/run/"
(cd "$scratch/run" && exec "$build/game/kvaplin") >"$scratch/program.log" 2>&1 &
program_pid=$!
window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^kvaplin$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "long_play.sh: no window"; cat "$scratch/program.log"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
xdotool key Return
sleep 1

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status"; }
start=$(date +%s)
end=$((start + minutes * 60))
next_sample=$start
key=Right
first_minute=
highest=0
echo "long_play.sh: kvaplin walking in level 1 for $minutes min, resident memory every 10 s"
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$program_pid" 2>/dev/null || { echo "long_play.sh: kvaplin ended early"; cat "$scratch/program.log"; exit 1; }
  if [ "$(date +%s)" -ge "$next_sample" ]; then
    elapsed=$(($(date +%s) - start))
    rss=$(rss_kb)
    printf '%5d s %8d kB\n' "$elapsed" "$rss"
    if [ -z "$first_minute" ] && [ "$elapsed" -ge 60 ]; then
      first_minute=$rss
    elif [ -n "$first_minute" ] && [ "$rss" -gt "$highest" ]; then
      highest=$rss
    fi
    next_sample=$((next_sample + 10))
  fi
  xdotool keydown "$key"
  sleep 1
  xdotool keyup "$key"
  if [ "$key" = Right ]; then key=Left; else key=Right; fi
done
[ -n "$first_minute" ] || { echo "long_play.sh: shorter than a minute, no growth to tell"; exit 0; }
[ "$highest" -gt 0 ] || highest=$first_minute
growth=$((highest - first_minute))
echo "long_play.sh: $first_minute kB after the first minute, at most $highest kB after it: growth $growth kB (limit $limit_kb kB)"
[ "$growth" -le "$limit_kb" ]
