#!/usr/bin/env bash
# The share codes' targets, measured: every bundled level's code at most 700 characters and every
# pack of five consecutive bundled levels at most 3,000 (each length printed), the link of five minutes of play at most 8 kB, and the share check of each
# bundled level (search and replay) at most 3 s here. Ends with status 1 when a target is missed.
#   bash bench/share_targets.sh [BUILD_DIR]     (a release build gives the fairest times)
# The browser's figures (a #play= link to the first frame, the share check in the page) are
# measured by tests/web/share_measure.mjs against the web build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/share_code_bench" --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json \
  --benchmark_min_time=0.05 >/dev/null
python3 - "$json" <<'PY'
import json, sys

results = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
missed = []
print("level  code characters  share check (ms)")
for number in range(1, 13):
    chars = int(results[f"level_code_of_a_bundled_level/{number}"]["code_chars"])
    check = results[f"share_check_of_a_bundled_level/{number}"]
    check_ms = check["real_time"] if check["time_unit"] == "ms" else check["real_time"] / 1000
    print(f"{number:5}  {chars:15}  {check_ms:16.1f}")
    if chars > 700:
        missed.append(f"level {number}'s code has {chars} characters (target 700)")
    if check_ms > 3000:
        missed.append(f"level {number}'s share check took {check_ms:.0f} ms (target 3000)")
print("pack of five levels  code characters")
for first in range(1, 9):
    chars = int(results[f"pack_code_of_five_bundled_levels/{first}"]["code_chars"])
    print(f"{first:>8} to {first + 4:<8}  {chars:15}")
    if chars > 3000:
        missed.append(f"the pack of levels {first} to {first + 4} has {chars} characters (target 3000)")
game = results["run_link_of_a_whole_game"]
print(f"a whole game: {game['played_seconds']:.0f} s of play, recording {game['recording_bytes']:.0f} bytes, "
      f"link {game['link_bytes']:.0f} bytes, {game['link_bytes_per_5_min']:.0f} bytes per 5 minutes")
if game["link_bytes_per_5_min"] > 8192 or (game["played_seconds"] <= 300 and game["link_bytes"] > 8192):
    missed.append("the link of five minutes of play is larger than 8 kB")
for line in missed:
    print("missed:", line)
sys.exit(1 if missed else 0)
PY
