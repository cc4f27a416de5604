#!/usr/bin/env bash
# kvedit in a real window: level 1 opened, a cell clicked and painted, and the level saved by
# mistake as level 2, which held another level: uroven2.ur.bak keeps level 2's old bytes, and the
# window's title says what was saved and where the older file is.
# Usage: kvedit_backup.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool
require_built "$build/level_editor/kvedit" "$build/tools/kvcontent"

make_scratch
fail() { echo "kvedit_backup: $*" >&2; exit 1; }
start_xvfb "$scratch" 800x600
export SDL_AUDIODRIVER=dummy

mkdir "$scratch/work"
cd "$scratch/work"
printf 'one\n#################\n' | write_level_file "$build" uroven1.ur
printf 'two\n\n...S....o....D\n' | write_level_file "$build" uroven2.ur
cp uroven2.ur "$scratch/level-two"
start_in_window kvedit "$scratch/kvedit.log" "$build/level_editor/kvedit" || exit 1

keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
text() { xdotool type --delay 80 "$1"; sleep 0.3; }
text 1; keys Return
# Cell (3, 4) by its pixel (35, 45), whatever the window's scale.
# shellcheck disable=SC2046  # the two numbers are words
xdotool mousemove --window "$window" $(window_point "$window" 35 45) click 1
sleep 0.3
keys Tab Return
keys s; text one; keys Return
text 2; keys Return

# The title changes once the save is done; a busy machine is given 20 s for it.
expected_title="kvedit - saved uroven2.ur; the older one is kept as uroven2.ur.bak"
for _ in $(seq 200); do
  title=$(xdotool getwindowname "$window")
  [ "$title" = "$expected_title" ] && break
  sleep 0.1
done
[ "$title" = "$expected_title" ] || fail "the window's title is: $title"
cmp -s uroven2.ur.bak "$scratch/level-two" || fail "uroven2.ur.bak does not hold the bytes level 2 had"
[ "$(od -An -tx1 -j $((8 + 2 * (3 * 49 + 4))) -N 2 uroven2.ur | tr -d ' ')" = 0100 ] ||
  fail "cell (3, 4) of the saved level is not 1"
cmp -s <(head -c 8 uroven1.ur) <(head -c 8 uroven2.ur) || fail "the saved level has another header"

keys End
wait_for_exit "$program_pid" 5 || fail "End did not end kvedit"
program_pid=
[ "$exit_status" -eq 0 ] || fail "kvedit ended with status $exit_status: $(cat "$scratch/kvedit.log")"
echo "kvedit_backup: ok"
