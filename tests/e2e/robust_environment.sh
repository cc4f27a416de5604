#!/usr/bin/env bash
# The real programs where the platform fails them or stops them:
# - no audio device (a driver name that does not exist): the game runs silently and its level
#   intro still ends on time; the editors run;
# - SIGINT and SIGTERM: each program ends at once (within 3 s, polled) with status 0, in the
#   menu, in play and at a prompt, and a save under way when the signal comes is finished first;
# - Ctrl+C typed on the terminal that the program was started from (a pty made by script): the
#   program ends and the terminal's modes are as they were.
# Usage: robust_environment.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert script
kvaplin=$build/game/kvaplin
kvedit=$build/level_editor/kvedit
obredit=$build/picture_editor/obredit
require_built "$kvaplin" "$kvedit" "$obredit"
# Background jobs keep the default action of SIGINT only with job control on.
set -m

make_scratch
failures=0
fail() {
  echo "FAIL: robust_environment: $*"
  failures=$((failures + 1))
}
now() { date +%s%N; }
milliseconds_since() { echo $((($(now) - $1) / 1000000)); }

start_xvfb "$scratch" 800x600
mkdir "$scratch/play"
cp "$build/content/"* "$scratch/play/" 2>/dev/null || true

# Starts program $1 in the play directory with the audio driver $2; sets program_pid and window.
start_program() {
  local program=$1 driver=$2
  (cd "$scratch/play" && SDL_AUDIODRIVER=$driver exec "$program") 2>"$scratch/errors" &
  program_pid=$!
  window=$(find_window "$(basename "$program")") || { fail "$(basename "$program"): no window"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
}
# Ends the program that start_program started with keys $@ and expects status 0.
end_with_keys() {
  local name=$1
  shift
  xdotool key --delay 100 "$@"
  if ! wait_for_exit "$program_pid" 5; then
    fail "$name did not end from its keys"
    stop_process "$program_pid"
  elif [ "$exit_status" -ne 0 ]; then
    fail "$name ended with status $exit_status: $(cat "$scratch/errors")"
  fi
  program_pid=
}

# ---- No audio device: the game plays silently; the intro's wait of one second ends on time.
start_program "$kvaplin" no-such-audio-driver
grab_window "$window" "$scratch/menu" || fail "no grab of the menu"
frame=$(palette_rgb 10)
xdotool key Return
started=$(now)
# Each poll grabs one pixel of the frame. A grab that finds the play screen shows that it came
# before the grab ended; one that does not, that it came after that grab began. The bounds below
# use these two moments, so a slow grab on a busy machine widens the measure, not the verdict.
seen_play=''
last_miss=0
for _ in $(seq 300); do
  poll_start=$(milliseconds_since "$started")
  if [ "$(window_pixel_rgb "$window" 94 64)" = "$frame" ]; then
    seen_play=$(milliseconds_since "$started")
    break
  fi
  last_miss=$poll_start
  sleep 0.02
done
if [ -z "$seen_play" ]; then
  fail "without an audio device the play screen did not come within 300 polls of Enter"
else
  echo "robust_environment: without an audio device the play screen came $last_miss to $seen_play ms after Enter"
  # With the sound switch off the intro waits one second; with it on, the level tune plays in the
  # foreground on the program's own clock, which needs no audio device either. The upper bounds
  # leave a busy machine three seconds to draw the play screen after the wait.
  if grep -qx 'KVAPLIN_SOUND:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    [ "$last_miss" -le 5000 ] || fail "the level intro with its tune still showed $last_miss ms after Enter"
  else
    [ "$seen_play" -ge 900 ] || fail "the level intro ended before $seen_play ms, not after about a second"
    [ "$last_miss" -le 4000 ] || fail "the level intro still showed $last_miss ms after Enter, not about a second"
  fi
fi
xdotool key --delay 150 Right Up Escape
sleep 0.3
end_with_keys kvaplin Down Down Return
for program in "$kvedit" "$obredit"; do
  start_program "$program" no-such-audio-driver
  [ "$program" = "$kvedit" ] && xdotool type 1
  end_with_keys "$(basename "$program")" Return End
done

# ---- Signals: the program ends at once, with status 0 and nothing on standard error. "At once"
# is within 3 s, which a busy machine keeps; the program takes a few milliseconds when idle.
# expect_signal_end NAME SIGNAL WHERE
expect_signal_end() {
  local name=$1 signal=$2 where=$3 sent
  sent=$(now)
  kill -s "$signal" "$program_pid"
  if ! wait_for_exit "$program_pid" 10; then
    fail "$name did not end on SIG$signal $where"
    stop_process "$program_pid"
  else
    local took
    took=$(milliseconds_since "$sent")
    [ "$took" -le 3000 ] || fail "$name took $took ms to end on SIG$signal $where"
    [ "$exit_status" -eq 0 ] || fail "$name ended with status $exit_status on SIG$signal $where"
    [ ! -s "$scratch/errors" ] || fail "$name wrote on SIG$signal $where: $(cat "$scratch/errors")"
  fi
  program_pid=
}
for signal in INT TERM; do
  start_program "$kvaplin" dummy
  expect_signal_end kvaplin "$signal" "in the menu"
  start_program "$kvaplin" dummy
  xdotool key Return
  sleep 1.5
  xdotool keydown Right
  sleep 0.3
  expect_signal_end kvaplin "$signal" "while walking"
  xdotool keyup Right
  start_program "$kvedit" dummy
  expect_signal_end kvedit "$signal" "at the level number prompt"
  start_program "$kvedit" dummy
  xdotool type --delay 80 1
  xdotool key --delay 80 Return Right Down
  expect_signal_end kvedit "$signal" "in the key loop"
  start_program "$obredit" dummy
  xdotool type --delay 80 zed.obr
  xdotool key --delay 80 Return Right
  expect_signal_end obredit "$signal" "in the key loop"
done

# ---- A signal during a save: every write of the save is slowed by strace, SIGTERM comes in the
# middle of it, and the file is still written whole before the program ends.
if command -v strace >/dev/null; then
  rm -f "$scratch/play/uroven40.ur"
  (cd "$scratch/play" && SDL_AUDIODRIVER=dummy exec strace -f -o /dev/null -e trace=pwrite64,write \
    -e inject=pwrite64:delay_enter=1000 "$kvedit") 2>"$scratch/errors" &
  tracer_pid=$!
  window=$(find_window kvedit) || fail "kvedit under strace: no window"
  editor_pid=$(pgrep -P "$tracer_pid" | head -n 1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
  xdotool type --delay 80 1
  xdotool key --delay 80 Return Tab Return s
  xdotool type --delay 80 halfway
  xdotool key --delay 80 Return
  xdotool type --delay 80 40
  xdotool key Return
  sleep 0.8
  size_at_signal=$(stat -c %s "$scratch/play/uroven40.ur" 2>/dev/null || echo 0)
  kill -TERM "$editor_pid"
  program_pid=$tracer_pid
  if ! wait_for_exit "$tracer_pid" 20; then
    fail "kvedit did not end after SIGTERM during a save"
    stop_process "$tracer_pid"
  fi
  program_pid=
  echo "robust_environment: SIGTERM came when $size_at_signal of 4826 bytes were saved"
  [ "$size_at_signal" -lt 4826 ] || echo "robust_environment: (the save was already done: the machine is fast)"
  size=$(stat -c %s "$scratch/play/uroven40.ur" 2>/dev/null || echo missing)
  [ "$size" = 4826 ] || fail "after SIGTERM during the save uroven40.ur is $size bytes, not 4826"
  [ "$(od -An -c -j 4810 -N 7 "$scratch/play/uroven40.ur" | tr -d ' ')" = halfway ] ||
    fail "the title at the end of uroven40.ur was not written"
  [ "$(od -An -tx1 -j 8 -N 2 "$scratch/play/uroven40.ur" | tr -d ' ')" = 0100 ] || fail "the painted cell was not saved"
else
  skip_part "robust_environment: the signal during a save: strace is not installed"
fi

# ---- Ctrl+C on the terminal the program runs in: it ends, and the terminal modes are unchanged.
for program in "$kvaplin" "$kvedit" "$obredit"; do
  name=$(basename "$program")
  terminal=$scratch/terminal-$name
  mkdir "$terminal"
  cat >"$terminal/run.sh" <<EOF
cd "$scratch/play"
stty -g >"$terminal/before"
date +%s%N >"$terminal/started"
SDL_AUDIODRIVER=dummy "$program" 2>"$terminal/errors"
echo \$? >"$terminal/status"
date +%s%N >"$terminal/ended"
stty -g >"$terminal/after"
EOF
  # Ctrl+C comes 2 s after the program started, however long the terminal took to start it; the
  # program must run until then and end within 3 s of it.
  (
    for _ in $(seq 200); do [ -s "$terminal/started" ] && break; sleep 0.1; done
    sleep 2
    date +%s%N >"$terminal/interrupted"
    printf '\003'
    sleep 6
  ) | timeout 40 script -qefc "bash $terminal/run.sh" /dev/null >"$terminal/output" 2>&1 || true
  if [ ! -s "$terminal/status" ] || [ ! -s "$terminal/interrupted" ]; then
    fail "$name on a terminal: did not end on Ctrl+C"
    continue
  fi
  after_interrupt=$((($(cat "$terminal/ended") - $(cat "$terminal/interrupted")) / 1000000))
  if [ "$after_interrupt" -lt 0 ] || [ "$after_interrupt" -gt 3000 ]; then
    fail "$name on a terminal: ended $after_interrupt ms after Ctrl+C, expected just after it"
  fi
  [ "$(cat "$terminal/status")" = 0 ] || fail "$name on a terminal: status $(cat "$terminal/status") after Ctrl+C"
  [ ! -s "$terminal/errors" ] || fail "$name on a terminal wrote: $(cat "$terminal/errors")"
  cmp -s "$terminal/before" "$terminal/after" ||
    fail "$name on a terminal: the modes changed from $(cat "$terminal/before") to $(cat "$terminal/after")"
done

[ "$failures" -eq 0 ] || exit 1
end_with_skips
echo "robust_environment: ok"
