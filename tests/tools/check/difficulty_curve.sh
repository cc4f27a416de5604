#!/usr/bin/env bash
# The bundled levels get harder one by one: `kvcheck --stats` must win every level (replayed through
# the game), give figures that rise from each level to the next, show no tight tick on levels 1
# to 3, no dead end on levels 1 to 3 (a place from which the level can no longer be won), and
# leave at least 30 energy on the best win of every later level. With a README, the table
# there must be the one kvcheck prints.
# Usage: difficulty_curve.sh KVCHECK LEVEL_DIR [README]
set -euo pipefail
kvcheck=$1
levels=$2
readme=${3:-}

table=$(mktemp)
trap 'rm -f "$table"' EXIT
if ! "$kvcheck" --stats "$levels"/*.txt >"$table"; then
  cat "$table"
  echo "kvcheck --stats failed"
  exit 1
fi
cat "$table"

# Rows: | level | title | least energy | tight ticks | jumps | throws | ticks | careless lives | dead ends | figure |
awk -F'|' '
  $2 ~ /^ *[0-9]+ *$/ {
    level = $2 + 0; energy = $4 + 0; tight = $5 + 0; dead_ends = $10 + 0; figure = $11 + 0
    if (NF != 12) { print "level " level ": the row has " NF - 2 " columns, not 10"; bad = 1 }
    rows++
    if (rows != level) { print "level " level " is row " rows " of the table"; bad = 1 }
    if (level <= 3 && tight != 0) { print "level " level " has " tight " tight ticks; levels 1 to 3 may have none"; bad = 1 }
    if (level <= 3 && dead_ends != 0) { print "level " level " has dead ends in " dead_ends " cells; levels 1 to 3 may have none"; bad = 1 }
    if (level >= 4 && energy < 30) { print "level " level " leaves " energy " energy; levels from 4 on must leave 30"; bad = 1 }
    if (rows > 1 && figure <= previous) { print "level " level " (figure " figure ") is not harder than level " level - 1 " (figure " previous ")"; bad = 1 }
    previous = figure
  }
  END {
    if (rows < 12) { print "only " rows " levels in the table"; bad = 1 }
    exit bad
  }' "$table"

if [ -n "$readme" ]; then
  # The rows of the README's section on the bundled levels' difficulty.
  readme_rows=$(awk '/^### How hard the bundled levels are/ { inside = 1; next } /^#/ { inside = 0 } inside && /^\| *[0-9]/' "$readme")
  if ! diff <(grep '^| *[0-9]' "$table") <(printf '%s\n' "$readme_rows"); then
    echo "the table in $readme is not the one kvcheck --stats prints (< kvcheck, > README)"
    exit 1
  fi
fi
