#!/usr/bin/env bash
# The window options in a real window under Xvfb (2000 x 1500): by default the window is the
# largest whole multiple of 640 x 480 that fits (3 here), --scale N makes it N times, and the
# screen's picture fills it at that scale. (--fullscreen asks the window manager for the whole
# screen; a bare Xvfb has none, so it is not tried here.)
# Usage: window_options.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import
kvedit=$build/level_editor/kvedit
require_built "$kvedit"

make_scratch
failures=0
fail() {
  echo "FAIL: window_options: $*"
  failures=$((failures + 1))
}
start_xvfb "$scratch" 2000x1500
mkdir "$scratch/run"
cd "$scratch/run"

# expect_window WIDTH HEIGHT SCALE OPTION...: kvedit started with the options shows a window of
# WIDTH x HEIGHT whose picture is the screen at SCALE.
expect_window() {
  local width=$1 height=$2 expected_scale=$3
  shift 3
  if ! start_in_window kvedit "$scratch/errors" env SDL_AUDIODRIVER=dummy "$kvedit" --level 1 "$@"; then
    fail "kvedit $* opened no window"
    stop_process "$program_pid"
    return
  fi
  local geometry=
  for _ in $(seq 50); do
    geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: //p')
    [ "$geometry" = "${width}x${height}" ] && break
    sleep 0.1
  done
  [ "$geometry" = "${width}x${height}" ] || fail "kvedit $*: the window is $geometry, not ${width}x${height}"
  if grab_window "$window" "$scratch/grab"; then
    [ "$scale" = "$expected_scale" ] || fail "kvedit $*: the picture is scaled $scale times, not $expected_scale"
    # The editor's separator line and swatch frame, colour 15, in the screen; the cursor, colour 12,
    # on the top left cell of the grid.
    [ "$(screen_rgb 481 300)" = "$(palette_rgb 15)" ] || fail "kvedit $*: no separator line at (481, 300)"
    [ "$(screen_rgb 540 19)" = "$(palette_rgb 15)" ] || fail "kvedit $*: no swatch frame at (540, 19)"
    [ "$(screen_rgb 0 5)" = "$(palette_rgb 12)" ] || fail "kvedit $*: no cursor at (0, 5)"
  else
    fail "kvedit $*: no grab of the window"
  fi
  stop_process "$program_pid"
  program_pid=
}

expect_window 1920 1440 3
expect_window 640 480 1 --scale 1
expect_window 1280 960 2 --scale=2
expect_window 1280 960 2 --renderer software --scale 2
[ "$failures" -eq 0 ] || exit 1
echo "window_options: ok"
