#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the programs and their launchers in bin/ with the level
# checker kvcheck (which shares a level that kvaplin --play then reads), the compiled
# content in share/kvaplin/content/, a desktop entry running the launcher and a 48 x 48 PNG icon for
# each program. Then the launcher, as a packaged user starts it: it seeds $XDG_DATA_HOME/kvaplin
# (or ~/.local/share/kvaplin) with the content without overwriting the player's own files, and
# the game runs there under Xvfb and ends from its menu. And the programs themselves, typed in a
# folder that holds none of the game's files, play in that data folder with the bundled content.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert compare
require_built "$build/tests/e2e/headless_frames"

make_scratch
failures=0
fail() {
  echo "FAIL: install: $*"
  failures=$((failures + 1))
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }

# ---- The tree.
for program in kvaplin kvedit obredit; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
  [ -x "$prefix/bin/$program-play" ] || fail "bin/$program-play is missing"
  entry=$prefix/share/applications/$program.desktop
  if [ ! -f "$entry" ]; then
    fail "share/applications/$program.desktop is missing"
  else
    grep -qx '\[Desktop Entry\]' "$entry" || fail "$program.desktop has no [Desktop Entry] group"
    grep -qx 'Type=Application' "$entry" || fail "$program.desktop is not an application"
    grep -qx "Exec=$prefix/bin/$program-play" "$entry" || fail "$program.desktop does not run bin/$program-play: $(grep Exec "$entry")"
    grep -qx "Icon=$program" "$entry" || fail "$program.desktop names no icon $program"
    grep -q '^Name=.' "$entry" || fail "$program.desktop has no name"
    grep -q '^Categories=.*;$' "$entry" || fail "$program.desktop has no categories ending in ;"
    command -v desktop-file-validate >/dev/null && { desktop-file-validate "$entry" || fail "$program.desktop is not valid"; }
  fi
  icon=$prefix/share/icons/hicolor/48x48/apps/$program.png
  if [ ! -f "$icon" ]; then
    fail "the icon $icon is missing"
  else
    # PNG signature, then the IHDR chunk: width 48, height 48, 8 bits, RGBA.
    [ "$(od -An -tx1 -N 8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$program.png is not a PNG file"
    [ "$(od -An -tx1 -j 16 -N 10 "$icon" | tr -d ' \n')" = 00000030000000300806 ] || fail "$program.png is not 48 x 48 RGBA"
  fi
done
for file in "$build"/content/*.ur "$build"/content/*.obr; do
  cmp -s "$file" "$prefix/share/kvaplin/content/$(basename "$file")" || fail "content $(basename "$file") is not installed"
done
[ -f "$prefix/share/kvaplin/content/uroven1.ur" ] || fail "no level 1 in share/kvaplin/content"

# ---- The launcher seeds the data directory; the player's own files stay, an empty file (as a
# program leaves a missing file it opened) is replaced. Without a display the
# program itself then ends at once (SDL_VIDEODRIVER=x11 with DISPLAY unset), after the seeding.
data=$scratch/data
mkdir -p "$data/kvaplin"
printf 'my own level' >"$data/kvaplin/uroven1.ur"
printf 'my own wall' >"$data/kvaplin/zed.obr"
ln -s nowhere "$data/kvaplin/cil.obr"
: >"$data/kvaplin/ohen.obr"
: >"$data/kvaplin/uroven2.ur"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$data" "$prefix/bin/kvedit-play" \
  >/dev/null 2>"$scratch/launch.err" || status=$?
[ "$status" -eq 1 ] || fail "kvedit-play without a display ended with $status: $(cat "$scratch/launch.err")"
[ "$(cat "$data/kvaplin/uroven1.ur")" = 'my own level' ] || fail "the launcher overwrote the player's uroven1.ur"
[ "$(cat "$data/kvaplin/zed.obr")" = 'my own wall' ] || fail "the launcher overwrote the player's zed.obr"
[ -L "$data/kvaplin/cil.obr" ] || fail "the launcher replaced the player's link cil.obr"
for file in "$prefix"/share/kvaplin/content/*; do
  name=$(basename "$file")
  case $name in uroven1.ur | zed.obr | cil.obr) continue ;; esac
  cmp -s "$file" "$data/kvaplin/$name" || fail "the launcher did not seed $name"
  [ -w "$data/kvaplin/$name" ] || fail "the seeded $name is not writable"
done

# Without XDG_DATA_HOME: ~/.local/share/kvaplin.
home=$scratch/home
mkdir "$home"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME SDL_VIDEODRIVER=x11 HOME="$home" "$prefix/bin/obredit-play" \
  >/dev/null 2>&1 || true
cmp -s "$prefix/share/kvaplin/content/uroven1.ur" "$home/.local/share/kvaplin/uroven1.ur" ||
  fail "the launcher did not seed ~/.local/share/kvaplin"

# ---- A launcher hands its options to its program: --version answers, a bad option is refused
# with status 2, neither needs a display.
version=$(sed -n 's/^project(kvaplin VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
for program in kvaplin kvedit obredit; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$scratch/options" "$prefix/bin/$program-play" --version 2>&1) ||
    fail "$program-play --version ended with $?: $answer"
  [ "$answer" = "$program $version" ] || fail "$program-play --version printed: $answer"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$scratch/options" "$prefix/bin/$program-play" --scale=0 \
    >/dev/null 2>"$scratch/options.err" || status=$?
  [ "$status" -eq 2 ] || fail "$program-play --scale=0 ended with $status, not 2: $(cat "$scratch/options.err")"
done

# ---- The level checker is installed for players: it shares a level of the installed content as a
# code that kvaplin plays (the code is read before the window, which finds no display here).
[ -x "$prefix/bin/kvcheck" ] || fail "bin/kvcheck is missing"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/kvcheck" --version 2>&1) || fail "kvcheck --version ended with $?"
[ "$answer" = "kvcheck $version" ] || fail "kvcheck --version printed: $answer"
code=$("$prefix/bin/kvcheck" --share 4 "$prefix/share/kvaplin/content" 2>"$scratch/share.err" | head -n 1) || true
case $code in
  kvl1.*)
    status=0
    (cd "$scratch/options/kvaplin" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$prefix/bin/kvaplin" --play "$code") \
      >/dev/null 2>"$scratch/play.err" || status=$?
    [ "$status" -eq 1 ] && grep -q 'playing the shared level 4 ' "$scratch/play.err" ||
      fail "kvaplin --play with kvcheck's code ended with $status: $(cat "$scratch/play.err")" ;;
  *) fail "the installed kvcheck shared no level 4: $code $(cat "$scratch/share.err")" ;;
esac

# ---- The game's launcher, started without options where the game has reached level 6, says how
# to continue there (the game itself then finds no display); its desktop entry offers it too.
mkdir -p "$scratch/options/kvaplin"
echo 6 >"$scratch/options/kvaplin/postup.txt"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$scratch/options" "$prefix/bin/kvaplin-play" 2>/dev/null) || true
[ "$answer" = "Continue at level 6: kvaplin-play --continue" ] || fail "kvaplin-play did not offer level 6: $answer"
grep -qx "Exec=$prefix/bin/kvaplin-play --continue" "$prefix/share/applications/kvaplin.desktop" ||
  fail "the desktop entry of kvaplin has no action to continue"

# ---- The game started by its launcher runs in the seeded directory: it finds its pictures (no
# empty picture file appears) and ends from the menu with status 0.
start_xvfb "$scratch" 800x600
fresh=$scratch/fresh
(cd / && XDG_DATA_HOME="$fresh" SDL_AUDIODRIVER=dummy exec "$prefix/bin/kvaplin-play") 2>"$scratch/game.err" &
program_pid=$!
window=$(find_window kvaplin) || fail "kvaplin-play opened no window"
if [ -n "${window:-}" ]; then
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
  xdotool key --delay 150 Down Down Return
  if wait_for_exit "$program_pid" 5; then
    [ "$exit_status" -eq 0 ] || fail "kvaplin-play ended with $exit_status: $(cat "$scratch/game.err")"
  else
    fail "kvaplin-play did not end from its menu"
  fi
fi
program_pid=
for file in "$fresh"/kvaplin/*.obr; do
  [ -s "$file" ] || fail "$(basename "$file") in the data directory is empty: the game did not run there"
done
[ -z "$(find "$fresh/kvaplin" -newer "$fresh/kvaplin/uroven1.ur" -type f ! -size +0)" ] ||
  fail "the game created empty files in the data directory"

# ---- The installed game typed in a folder that holds none of its files plays in the player's data
# folder: it shows the bundled level 1, as the headless host renders it from the bundled content,
# says where it plays, and leaves the folder it was started in empty. With --play-dir it plays in
# the folder given, as in one that holds the game's files.
anywhere=$scratch/anywhere
mkdir "$anywhere"
frames=$scratch/installed-frames
script=$here/frames/installed_level1.frames
if render_frame_script "$build" kvaplin "$script" "$prefix/share/kvaplin/content" "$frames"; then
  (cd "$anywhere" && XDG_DATA_HOME="$scratch/anywhere-data" SDL_AUDIODRIVER=dummy exec "$prefix/bin/kvaplin") \
    2>"$scratch/anywhere.err" &
  program_pid=$!
  if window=$(find_window kvaplin); then
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    mismatches=$(play_frame_script "$window" "$script" "$build" "$frames")
    [ -z "$mismatches" ] || fail "kvaplin started in an empty folder does not show the bundled level 1: $mismatches"
    wait_for_exit "$program_pid" 10 || fail "kvaplin started in an empty folder did not end from its menu"
  else
    fail "kvaplin started in an empty folder opened no window: $(cat "$scratch/anywhere.err")"
  fi
  program_pid=
  [ "$(cat "$scratch/anywhere.err")" = "kvaplin: this folder holds no level or picture files: playing in $scratch/anywhere-data/kvaplin (--play-dir . plays here)" ] ||
    fail "kvaplin started in an empty folder said: $(cat "$scratch/anywhere.err")"
  [ -z "$(ls -A "$anywhere")" ] || fail "kvaplin made files in the empty folder it was started in: $(ls -A "$anywhere")"
else
  fail "headless_frames could not render $script"
fi
for program in kvedit obredit; do
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$scratch/editor-data" \
    sh -c 'cd "$1" && exec "$2"' sh "$anywhere" "$prefix/bin/$program" >/dev/null 2>"$scratch/editor.err" || true
  grep -q "^$program: this folder holds no level or picture files: playing in $scratch/editor-data/kvaplin " "$scratch/editor.err" ||
    fail "$program started in an empty folder did not go to the data folder: $(cat "$scratch/editor.err")"
done
cmp -s "$prefix/share/kvaplin/content/zed.obr" "$scratch/editor-data/kvaplin/zed.obr" || fail "kvedit did not seed the data folder"
mine=$scratch/mine
mkdir "$mine"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$scratch/mine-data" \
  sh -c 'cd "$1" && exec "$2" --play-dir "$3"' sh "$anywhere" "$prefix/bin/kvedit" "$mine" >/dev/null 2>"$scratch/mine.err" || true
[ ! -e "$scratch/mine-data" ] || fail "kvedit --play-dir went to the data folder: $(cat "$scratch/mine.err")"
grep -q 'holds no level' "$scratch/mine.err" && fail "kvedit --play-dir said: $(cat "$scratch/mine.err")"

[ "$failures" -eq 0 ] || exit 1
echo "install: ok"
