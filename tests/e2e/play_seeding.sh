#!/usr/bin/env bash
# scripts/seed-play-dir, which scripts/play runs before it starts a program: every bundled level
# and picture missing from the play directory, or there but empty, is copied in; a file with
# something in it, a symbolic link and files that are not bundled stay as they are.
# Usage: play_seeding.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
content=$build/content
if [ ! -f "$content/uroven1.ur" ] || [ ! -f "$content/ohen.obr" ]; then
  echo "FAIL: no compiled content in $content"
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: play_seeding: $*"
  failures=$((failures + 1))
}

play=$scratch/play
mkdir "$play"
printf 'my own level' >"$play/uroven1.ur"
: >"$play/ohen.obr"      # left empty by a game started without it
: >"$play/uroven2.ur"    # left empty by kvedit opening a level that was missing
ln -s nowhere "$play/cil.obr"
: >"$play/uroven77.ur"   # not bundled: stays empty
bash "$top/scripts/seed-play-dir" "$content" "$play" || fail "seed-play-dir ended with $?"

[ "$(cat "$play/uroven1.ur")" = 'my own level' ] || fail "the player's uroven1.ur was overwritten"
if [ ! -L "$play/cil.obr" ] || [ "$(readlink "$play/cil.obr")" != nowhere ]; then
  fail "the link cil.obr was replaced"
fi
[ ! -s "$play/uroven77.ur" ] || fail "a file that is not bundled was written"
for file in "$content"/*.ur "$content"/*.obr; do
  name=$(basename "$file")
  case $name in uroven1.ur | cil.obr) continue ;; esac
  cmp -s "$file" "$play/$name" || fail "$name was not seeded"
done

# Seeding again changes nothing.
before=$(cd "$play" && ls -l --time-style=+%s.%N)
bash "$top/scripts/seed-play-dir" "$content" "$play"
[ "$(cd "$play" && ls -l --time-style=+%s.%N)" = "$before" ] || fail "a second seeding changed the play directory"

[ "$failures" -eq 0 ] || exit 1
echo "play_seeding: ok"
