#!/usr/bin/env bash
# Each program started without a display (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER unset)
# writes one line "<program>: ..." on standard error and ends with status 1. A program that finds
# some other video driver instead (SDL's offscreen one) would run on unseen, so each gets 10 s.
# Usage: robust_no_display.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: robust_no_display: $*"
  failures=$((failures + 1))
}
for program in "$build/game/kvaplin" "$build/level_editor/kvedit" "$build/picture_editor/obredit"; do
  name=$(basename "$program")
  [ -x "$program" ] || { fail "$program is not built"; continue; }
  mkdir "$scratch/$name"
  status=0
  (cd "$scratch/$name" &&
    exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 10 "$program") \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
  if [ "$status" -eq 124 ]; then
    fail "$name without a display still ran after 10 seconds"
  elif [ "$status" -ne 1 ]; then
    fail "$name without a display ended with status $status, not 1"
  fi
  if [ "$(wc -l <"$scratch/err")" -ne 1 ] || ! grep -q "^$name: " "$scratch/err"; then
    fail "$name without a display did not write one line \"$name: ...\" on standard error: $(cat "$scratch/err")"
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "robust_no_display: ok"
