#!/usr/bin/env bash
# One bundled level keeps to the difficulty curve: `kvcheck --stats` must win it (replayed through
# the game) and print the level's row of the table in content/levels/difficulty.md, whose figure is
# higher than the row of the level before it; levels 1 to 3 have no tight tick and no dead end (a
# place from which the level can no longer be won), and every later level leaves at least 30
# energy on its best win. With --table, checks only the table: one row for each level file of
# LEVEL_DIR, in order, of ten columns.
# Usage: difficulty_curve.sh KVCHECK LEVEL_FILE TABLE
#        difficulty_curve.sh --table LEVEL_DIR TABLE
set -euo pipefail

# The table's rows: | level | title | least energy | tight ticks | jumps | throws | ticks | careless lives | dead ends | figure |
table_rows() { grep '^| *[0-9]' "$1"; }

if [ "$1" = --table ]; then
  levels=$2 table=$3
  expected=$(cd "$levels" && for file in [0-9]*.txt; do echo $((10#${file%.txt})); done)
  actual=$(table_rows "$table" | awk -F'|' '{ print $2 + 0 }')
  if [ "$expected" != "$actual" ]; then
    echo "the rows of $table are for the levels $(tr "\n" " " <<<"$actual"), not for the level files $(tr "\n" " " <<<"$expected")"
    exit 1
  fi
  bad=$(table_rows "$table" | awk -F'|' 'NF != 12 { print "level " $2 + 0 ": " NF - 2 " columns, not 10" }')
  [ -z "$bad" ] || { echo "$bad"; exit 1; }
  echo "the table names every level once, in order"
  exit 0
fi

kvcheck=$1 level_file=$2 table=$3
output=$(mktemp)
trap 'rm -f "$output"' EXIT
if ! "$kvcheck" --stats "$level_file" >"$output"; then
  cat "$output"
  echo "kvcheck --stats failed"
  exit 1
fi
cat "$output"
row=$(table_rows "$output")
[ "$(printf '%s\n' "$row" | wc -l)" -eq 1 ] || { echo "kvcheck printed no single row for $level_file"; exit 1; }
level=$(awk -F'|' '{ print $2 + 0 }' <<<"$row")
[ "$level" -eq $((10#$(basename "$level_file" .txt))) ] || { echo "the row is for level $level, not for $level_file"; exit 1; }

expected=$(table_rows "$table" | awk -F'|' -v level="$level" '$2 + 0 == level')
if [ "$row" != "$expected" ]; then
  echo "the row of level $level in $table is not the one kvcheck --stats prints:"
  echo "kvcheck: $row"
  echo "table:   $expected"
  exit 1
fi
previous=$(table_rows "$table" | awk -F'|' -v level="$level" '$2 + 0 == level - 1 { print $11 + 0 }')

awk -F'|' -v previous="$previous" '{
    level = $2 + 0; energy = $4 + 0; tight = $5 + 0; dead_ends = $10 + 0; figure = $11 + 0
    if (level <= 3 && tight != 0) { print "level " level " has " tight " tight ticks; levels 1 to 3 may have none"; bad = 1 }
    if (level <= 3 && dead_ends != 0) { print "level " level " has dead ends in " dead_ends " cells; levels 1 to 3 may have none"; bad = 1 }
    if (level >= 4 && energy < 30) { print "level " level " leaves " energy " energy; levels from 4 on must leave 30"; bad = 1 }
    if (level > 1 && previous == "") { print "the table has no row for level " level - 1; bad = 1 }
    if (level > 1 && figure <= previous + 0) { print "level " level " (figure " figure ") is not harder than level " level - 1 " (figure " previous ")"; bad = 1 }
    exit bad
  }' <<<"$row"
