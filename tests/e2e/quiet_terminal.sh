#!/usr/bin/env bash
# What the programs write on the terminal about sound, in a real window:
# - kvaplin --no-sound writes nothing on standard error, with the audio of the environment and
#   with ALSA pointed at a sound card that is not there (ALSA then writes error lines of its own
#   for every attempt to open it); it opens no audio device: ALSA's configuration is never read;
# - the editors, which make no sound as they start, write nothing either and open no device;
# - kvaplin --sound where no audio device opens writes one line saying that the game runs silent.
# Usage: quiet_terminal.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool strace pgrep
kvaplin=$build/game/kvaplin
kvedit=$build/level_editor/kvedit
obredit=$build/picture_editor/obredit
require_built "$kvaplin" "$kvedit" "$obredit"

make_scratch
failures=0
fail() {
  echo "FAIL: quiet_terminal: $*"
  failures=$((failures + 1))
}

start_xvfb "$scratch" 800x600
mkdir "$scratch/play"
cp "$build/content/"* "$scratch/play/" 2>/dev/null || true
# ALSA's route to a card that no machine has.
missing_card=(SDL_AUDIODRIVER=alsa ALSA_CARD=29)

# run_program NAME COMMAND...: starts the command in the play directory, under strace (which
# logs the files opened in $scratch/trace), lets it show its window for a moment and ends it with
# SIGTERM, which ends every program at once with status 0. Its standard error is in
# $scratch/errors.
run_program() {
  local name=$1
  shift
  rm -f "$scratch/trace"
  (cd "$scratch/play" && exec strace -f -qq -e trace=openat,open -o "$scratch/trace" "$@") 2>"$scratch/errors" &
  program_pid=$!
  if ! window=$(find_window "$name"); then
    fail "$name: no window: $(cat "$scratch/errors")"
    stop_process "$program_pid"
    program_pid=
    return 1
  fi
  sleep 1
  # The program is strace's child; strace ends with the program's status.
  kill -TERM "$(pgrep -P "$program_pid" | head -n 1)" 2>/dev/null || true
  if ! wait_for_exit "$program_pid" 10; then
    fail "$name did not end on SIGTERM"
    stop_process "$program_pid"
  elif [ "$exit_status" -ne 0 ]; then
    fail "$name ended with status $exit_status: $(cat "$scratch/errors")"
  fi
  program_pid=
}

# expect_quiet WHAT: nothing on standard error, and no audio device tried.
expect_quiet() {
  local what=$1
  [ ! -s "$scratch/errors" ] || fail "$what wrote on standard error: $(cat "$scratch/errors")"
  if grep -E '"(/usr/share/alsa/alsa\.conf|/dev/snd/[^"]*)"' "$scratch/trace" | grep -qv ENOENT; then
    fail "$what tried an audio device: $(grep -E 'alsa|/dev/snd' "$scratch/trace" | head -n 3)"
  fi
}

run_program kvaplin "$kvaplin" --no-sound && expect_quiet "kvaplin --no-sound"
run_program kvaplin env "${missing_card[@]}" "$kvaplin" --no-sound &&
  expect_quiet "kvaplin --no-sound with ALSA's card missing"
run_program kvedit env "${missing_card[@]}" "$kvedit" && expect_quiet "kvedit with ALSA's card missing"
run_program obredit env "${missing_card[@]}" "$obredit" && expect_quiet "obredit with ALSA's card missing"

if run_program kvaplin env "${missing_card[@]}" "$kvaplin" --sound; then
  if [ "$(wc -l <"$scratch/errors")" -ne 1 ] || ! grep -q '^kvaplin: .*the game runs silent$' "$scratch/errors"; then
    fail "kvaplin --sound without an audio device did not write one line that the game runs silent: $(cat "$scratch/errors")"
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "quiet_terminal: ok"
