#!/usr/bin/env bash
# The console in a real window: the probe program runs under Xvfb, draws a known picture and
# reports the key texts of the keys that xdotool types. Checks the window's size and pixels (also
# scaled and letterboxed after a resize), that Shift alone ends a wait, the key texts, key repeat,
# the exit status of Esc's end_program and of Ctrl+Break, and the message and status when there
# is no display.
# $1 is the build directory.
set -euo pipefail
build=${1:?usage: console_probe.sh BUILD-DIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import

probe=$build/tests/e2e/console_probe
require_built "$probe"

make_scratch

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# No display: one line on standard error and exit status 1.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$probe" keys "$scratch/no-display" \
  >"$scratch/no-display.out" 2>"$scratch/no-display.err" || status=$?
if [ "$status" -ne 1 ]; then
  fail "without a display the probe exited with $status, not 1"
fi
if [ "$(wc -l <"$scratch/no-display.err")" -ne 1 ] || ! grep -q '^console_probe: cannot open a window' "$scratch/no-display.err"; then
  fail "without a display the message was not one line 'console_probe: cannot open a window...':"
  cat "$scratch/no-display.err"
fi

start_xvfb "$scratch" 1920x1200
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/audio.raw"
"$probe" keys "$scratch/report" 2>"$scratch/probe.err" &
program_pid=$!

if ! wait_for_line "$scratch/report" ready 20 "$program_pid"; then
  echo "FAIL: the probe did not get ready"
  cat "$scratch/probe.err"
  exit 1
fi
window=$(find_window console_probe) || { echo "FAIL: no window titled console_probe"; exit 1; }

# Xvfb has no hardware graphics driver: the frames go through the host's own software path, and
# no OpenGL library or driver (Mesa's software rasterizer) is loaded.
gl_libraries='libGL|libEGL|libGLX|_dri\.so|libLLVM'
if grep -Eq "$gl_libraries" "/proc/$program_pid/maps"; then
  fail "under Xvfb the probe loaded a graphics driver: $(grep -Eo "[^/]*($gl_libraries)[^ ]*" "/proc/$program_pid/maps" | sort -u | tr '\n' ' ')"
fi

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = 1280x960 ] || fail "the window on a 1920x1200 display is $geometry, not 1280x960 (scale 2)"

# A fresh grab of the window as a binary PPM; pixel x y prints the colour of (x, y) as "r,g,b".
grab() {
  grab_image -window "$window" -depth 8 ppm:"$scratch/shot.ppm"
  { read -r _magic; read -r shot_width shot_height; read -r _maximum; } <"$scratch/shot.ppm"
  shot_header=$(head -n 3 "$scratch/shot.ppm" | wc -c)
}
pixel() {
  [ "$1" -lt "$shot_width" ] && [ "$2" -lt "$shot_height" ] || return 0
  od -An -tu1 -j $((shot_header + ($2 * shot_width + $1) * 3)) -N 3 "$scratch/shot.ppm" |
    awk '{ print $1 "," $2 "," $3 }'
}
# Checks a list of "x y r,g,b" against the window, grabbing again for up to 5 seconds while they
# do not match yet (a resize takes a moment to be drawn).
check_pixels() {
  local what=$1 tries=0 wrong
  shift
  while :; do
    grab
    wrong=
    local spec x y expected actual
    for spec in "$@"; do
      read -r x y expected <<<"$spec"
      actual=$(pixel "$x" "$y")
      [ "$actual" = "$expected" ] || wrong+=" ($x,$y) is ${actual:-missing}, not $expected;"
    done
    [ -z "$wrong" ] && return 0
    if [ $tries -ge 50 ]; then
      fail "$what:$wrong"
      return 0
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
}

blue=0,0,170 light_red=255,85,85 yellow=255,255,85 white=255,255,255 light_green=85,255,85 black=0,0,0
# The window opens at twice the size: scale 2, no bars.
check_pixels "the picture at scale 2" \
  "0 0 $blue" "200 200 $light_red" "399 299 $light_red" "400 298 $blue" "601 403 $yellow" \
  "1278 958 $white" "1279 959 $white" "1277 959 $blue"
# At the screen's own size: scale 1.
xdotool windowsize "$window" 640 480
check_pixels "the picture at scale 1" \
  "0 0 $blue" "100 100 $light_red" "199 149 $light_red" "200 149 $blue" "199 150 $blue" \
  "300 200 $yellow" "301 201 $yellow" "302 200 $blue" "639 479 $white" "638 479 $blue" \
  "400 300 $light_green" "409 309 $light_green" "405 305 $blue"

# A window of another shape: scale 1, centred between black bars.
xdotool windowsize "$window" 1000 600
check_pixels "the letterboxed picture" \
  "0 0 $black" "179 300 $black" "180 60 $blue" "180 59 $black" "280 160 $light_red" \
  "819 539 $white" "820 539 $black" "819 540 $black"
xdotool windowsize "$window" 640 480

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 20 20

# Shift alone ends the probe's wait_or_key(0) and leaves no key text behind.
xdotool key Shift_L
wait_for_line "$scratch/report" waited 10 "$program_pid" || fail "Shift alone did not end the wait"

typed=(a shift+b 7 space
  Up Down Left Right Home End Prior Next Insert Delete
  KP_Up KP_Down KP_Left KP_Right KP_Home KP_End KP_Prior KP_Next KP_Insert KP_Delete
  ctrl+Left ctrl+Right ctrl+End ctrl+Home
  Return KP_Enter Tab BackSpace ctrl+a ctrl+c ctrl+z)
expected=(61 42 37 20
  0048 0050 004b 004d 0047 004f 0049 0051 0052 0053
  0048 0050 004b 004d 0047 004f 0049 0051 0052 0053
  0073 0074 0075 0077
  0d 0d 09 08 01 03 1a)
xdotool key --delay 40 "${typed[@]}"
# A held key repeats (the X server repeats after 660 ms, 25 times a second); Esc ends the probe.
xdotool keydown Right
sleep 1.2
xdotool keyup Right
xdotool key Escape

# Waits up to 10 seconds for the probe to end and sets exit_status.
await_probe_end() {
  wait_for_exit "$program_pid" 10 || return 1
  program_pid=
}
if ! await_probe_end; then
  fail "the probe did not end on Esc"
elif [ "$exit_status" -ne 0 ]; then
  fail "the probe ended on Esc with status $exit_status, not 0"
fi

mapfile -t reported < <(sed '1,/^waited$/d' "$scratch/report")
count=${#expected[@]}
if [ "${reported[*]:0:$count}" != "${expected[*]}" ]; then
  fail "key texts differ"
  for i in "${!typed[@]}"; do
    mark=
    [ "${reported[$i]:-}" = "${expected[$i]}" ] || mark="   <-- got ${reported[$i]:-nothing}"
    printf '  %-12s %s%s\n' "${typed[$i]}" "${expected[$i]}" "$mark"
  done
fi
repeats=("${reported[@]:$count}")
last=$((${#repeats[@]} - 1))
if [ "$last" -lt 0 ] || [ "${repeats[$last]}" != 1b ]; then
  fail "the last key text was not Esc (1b): ${repeats[*]:-nothing}"
else
  unset "repeats[$last]"
  held=0
  for text in "${repeats[@]}"; do
    [ "$text" = 004d ] && held=$((held + 1))
  done
  if [ "$held" -lt 3 ] || [ "$held" -ne "${#repeats[@]}" ]; then
    fail "holding Right for 1.2 s gave ${repeats[*]:-nothing}, not 3 or more times 004d"
  fi
fi

# KVAPLIN_RENDERER=gpu forces SDL's GPU renderer (here through Mesa's software rasterizer): the
# same picture; a name it does not know is one line on standard error and exit status 1.
KVAPLIN_RENDERER=gpu "$probe" keys "$scratch/gpu-report" 2>"$scratch/gpu.err" &
program_pid=$!
if wait_for_line "$scratch/gpu-report" ready 20 "$program_pid"; then
  window=$(find_window console_probe) || true
  grep -Eq "$gl_libraries" "/proc/$program_pid/maps" || fail "KVAPLIN_RENDERER=gpu loaded no graphics library"
  [ -z "$window" ] || check_pixels "the picture at scale 2 through the GPU renderer" \
    "0 0 $blue" "200 200 $light_red" "399 299 $light_red" "400 298 $blue" "1279 959 $white" "1277 959 $blue"
  [ -z "$window" ] || xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key Shift_L
  wait_for_line "$scratch/gpu-report" waited 10 "$program_pid" || true
  xdotool key Escape
  await_probe_end || fail "the probe with KVAPLIN_RENDERER=gpu did not end on Esc"
else
  fail "the probe with KVAPLIN_RENDERER=gpu did not get ready: $(cat "$scratch/gpu.err")"
fi
status=0
KVAPLIN_RENDERER=opengl "$probe" keys "$scratch/bad-renderer" >/dev/null 2>"$scratch/bad-renderer.err" || status=$?
[ "$status" -eq 1 ] || fail "with KVAPLIN_RENDERER=opengl the probe exited with $status, not 1"
if [ "$(wc -l <"$scratch/bad-renderer.err")" -ne 1 ] || ! grep -q '^console_probe: KVAPLIN_RENDERER: unknown renderer "opengl"' "$scratch/bad-renderer.err"; then
  fail "with KVAPLIN_RENDERER=opengl the message was not one line naming it: $(cat "$scratch/bad-renderer.err")"
fi

# Ctrl+Break ends the program through "*Break*" and the end prompt, whose key it takes: status 1.
"$probe" keys "$scratch/break-report" 2>"$scratch/break.err" &
program_pid=$!
if wait_for_line "$scratch/break-report" ready 20 "$program_pid"; then
  window=$(find_window console_probe) || true
  if [ -n "$window" ]; then xdotool windowfocus --sync "$window" 2>/dev/null || true; fi
  xdotool key Shift_L
  wait_for_line "$scratch/break-report" waited 10 "$program_pid" || true
  xdotool key ctrl+Pause
  sleep 1
  xdotool key space
  if ! await_probe_end; then
    fail "the probe did not end after Ctrl+Break and a key"
  elif [ "$exit_status" -ne 1 ]; then
    fail "the probe ended after Ctrl+Break with status $exit_status, not 1"
  fi
else
  fail "the probe did not get ready for the break key"
fi

if [ "$failures" -ne 0 ]; then
  echo "console_probe: $failures check(s) failed"
  exit 1
fi
echo "PASS: no graphics driver under Xvfb, window size and pixels, scaling and letterbox, the forced GPU renderer and a bad renderer name, wait on Shift, ${#expected[@]} key texts, key repeat, exit on Esc, Ctrl+Break, no-display message"
