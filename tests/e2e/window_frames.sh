#!/usr/bin/env bash
# Each program in a real window shows exactly, pixel for pixel, what the headless host renders for
# the same keys: the frame scripts in frames/ are typed into the window with xdotool and rendered
# on the headless host by headless_frames, and every shot of the window is held against the
# headless frame, whatever the window's scale and letterbox. Its two parts run apart: the game,
# whose frames follow its ticks, and the editors, whose frames follow only their keys.
# Usage: window_frames.sh BUILD_DIR game|editors
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR game|editors}" && pwd)
part=${2:-}
case $part in
  game | editors) ;;
  *) echo "usage: $0 BUILD_DIR game|editors" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert compare
require_built "$build/game/kvaplin" "$build/level_editor/kvedit" "$build/picture_editor/obredit" \
  "$build/tests/e2e/headless_frames" "$build/tools/kvcontent"

make_scratch
failures=0
start_xvfb "$scratch" 1600x1200
export SDL_AUDIODRIVER=dummy

# Runs program $2 (found at $1) in a window over working directory $3 with frame script $2.frames;
# with $4 (WIDTHxHEIGHT) the window is given that size first; with $5 the program shows that language.
compare_program() {
  local path=$1 name=$2 work=$3 size=${4:-} language=${5:-} script=$here/frames/$2.frames mismatches
  local frames=$scratch/frames-$2${language:+-$language}
  render_frame_script "$build" "$name" "$script" "$work" "$frames" "$language" ||
    { echo "FAIL: window_frames: headless_frames could not render $script"; failures=$((failures + 1)); return; }
  cd "$work"
  start_in_window "$name" "$scratch/$name.err" "$path" ${language:+--language "$language"} ||
    { failures=$((failures + 1)); return; }
  if [ -n "$size" ]; then
    xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}" 2>/dev/null || true
    sleep 0.5
  fi
  mismatches=$(play_frame_script "$window" "$script" "$build" "$frames")
  if [ -n "$mismatches" ]; then
    echo "FAIL: window_frames: $name in the window differs from the headless host:"
    echo "$mismatches"
    failures=$((failures + 1))
  fi
  if ! wait_for_exit "$program_pid" 10; then
    echo "FAIL: window_frames: $name did not end at the end of its script"
    failures=$((failures + 1))
    stop_process "$program_pid"
  fi
  program_pid=
  echo "window_frames: $name${language:+ in $language}: $(grep -c '^shot' "$script") shots compared, $(cat "$frames"/*.geometry 2>/dev/null | tail -n 1)"
}

if [ "$part" = game ]; then
  mkdir "$scratch/kvaplin"
  (cd "$scratch/kvaplin" && write_play_files "$build")
  compare_program "$build/game/kvaplin" kvaplin "$scratch/kvaplin"
else
  mkdir "$scratch/kvedit" "$scratch/kvedit-en" "$scratch/obredit"
  compare_program "$build/level_editor/kvedit" kvedit "$scratch/kvedit"
  # The English prompts, with --language from the command line.
  compare_program "$build/level_editor/kvedit" kvedit "$scratch/kvedit-en" "" en
  # The window opens at twice the screen's size on this display; here it gets a letterbox besides.
  compare_program "$build/picture_editor/obredit" obredit "$scratch/obredit" 1300x1000
fi

[ "$failures" -eq 0 ] || exit 1
echo "window_frames ($part): ok"
