#!/usr/bin/env bash
# Fails when the game's resident memory grows by more than 1 MB between the first minute and the
# end of the long play benchmark (100,000 ticks on the headless host), or when the game ends
# early. $1 is the long play benchmark program.
set -euo pipefail
bench=${1:?usage: long_play_check.sh LONG-PLAY-BENCH}
limit_kb=1024
report=$("$bench" --benchmark_filter='^long_play_resident_memory' --benchmark_format=json)
growth=$(sed -n 's/^ *"growth_kB": *\([-0-9.e+]*\),*$/\1/p' <<<"$report")
ticks=$(sed -n 's/^ *"ticks": *\([-0-9.e+]*\),*$/\1/p' <<<"$report")
if [ -z "$growth" ] || [ -z "$ticks" ]; then
  echo "FAIL: no growth_kB or ticks in the report:"
  echo "$report"
  exit 1
fi
awk -v g="$growth" -v t="$ticks" -v limit="$limit_kb" \
  'BEGIN { printf "long play: %.0f ticks, resident memory grew by %.0f kB after the first minute (limit %d kB)\n", t, g, limit }'
awk -v g="$growth" -v t="$ticks" -v limit="$limit_kb" 'BEGIN { exit !(g <= limit && t >= 99999) }' || {
  echo "FAIL: the growth is above the limit or the game ended before 100,000 ticks"
  exit 1
}
