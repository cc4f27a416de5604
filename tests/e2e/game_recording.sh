#!/usr/bin/env bash
# Recordings of kvaplin in a real window under Xvfb, played with xdotool: a game recorded with
# --record and ended by SIGTERM replays on the headless host (kvcheck --replay) to the level,
# points and lives that its keys gave; SIGINT, SIGHUP, the window's close button and a fatal error report
# each leave a complete recording too. The window replays a recording to its end by itself at
# --speed 0 and stops at Esc, and replays it from its run code elsewhere; a damaged recording is
# refused before any window opens; kvcheck --show plays a level's win in a window.
# Usage: game_recording.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool import convert python3
kvaplin=$build/game/kvaplin
kvcheck=$build/tools/kvcheck
require_built "$kvaplin" "$kvcheck" "$build/tools/kvcontent"

make_scratch
fail() { echo "FAIL: game_recording: $*"; exit 1; }

# ---- Level 1: three coins and the door to the right of the start, six steps in all. Level 2: a
# room to stand in. Level 3 has a header wider than the level map: reading it is a fatal error.
play=$scratch/play
mkdir "$play"
cd "$play"
{
  echo "E2E RECORDING"
  echo "#########"
  echo "#S.ooo.D#"
  echo "#########"
} | write_level_file "$build" uroven1.ur
{
  echo "E2E ROOM"
  echo "#####"
  echo "#.S.#"
  echo "#####"
} | write_level_file "$build" uroven2.ur
for picture in zed cil bod ohen hop hopz lek; do write_plain_picture "$build" "$picture.obr" 9 6; done
for picture in man man1 ziv; do write_plain_picture "$build" "$picture.obr" 24 9; done

start_xvfb "$scratch" 1024x768
export SDL_AUDIODRIVER=dummy
keys() { xdotool key --delay 200 "$@"; }
# A press let go at once: shorter than a tick, so a held arrow steps once for it.
tap() { xdotool keydown "$1" keyup "$1"; }

# The end line of recording $1: "end HOW CRC32".
end_word() { tail -n 1 "$1" | awk '$1 == "end" { print $2 }'; }
# Waits for the program to end after $1 and checks that it ended with status $2.
expect_exit() {
  wait_for_exit "$program_pid" 10 || fail "kvaplin still runs after $1"
  program_pid=
  [ "$exit_status" -eq "$2" ] || fail "kvaplin ended with status $exit_status after $1: $(cat "$scratch/kvaplin.err")"
}
# kvcheck --replay of recording $1 must print the state $2.
expect_replayed_state() {
  local output
  output=$("$kvcheck" --replay "$1" "$play" 2>&1) || fail "kvcheck --replay $1: $output"
  [ "$output" = "$1: $2; the replay followed the recording to its end" ] || fail "kvcheck --replay $1 printed: $output"
}

# ---- A game: the menu, level 1 won by six steps right (three coins), r on level 2 (a life),
# then SIGTERM.
start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" --record "$scratch/game.rec" || exit 1
keys Return
sleep 2
for _ in 1 2 3 4 5 6; do keys Right; sleep 0.4; done
sleep 2
keys r
sleep 2
kill -TERM "$program_pid"
expect_exit SIGTERM 0
[ "$(end_word "$scratch/game.rec")" = closed ] || fail "the recording ended by SIGTERM has no end line: $(tail -n 2 "$scratch/game.rec")"
expect_replayed_state "$scratch/game.rec" "level 2, 3 points, 3 lives"
echo "game_recording: a game ended by SIGTERM replays to level 2, 3 points, 3 lives ($(wc -c <"$scratch/game.rec") bytes)"

# ---- SIGINT and the close button end the recording as well. (A command started in the background
# by a script ignores SIGINT unless it is given back its default.)
start_in_window kvaplin "$scratch/kvaplin.err" env --default-signal=INT "$kvaplin" --record "$scratch/sigint.rec" ||
  exit 1
keys Return
sleep 2
for _ in 1 2 3; do tap Right; sleep 0.4; done
sleep 0.5
kill -INT "$program_pid"
expect_exit SIGINT 0
[ "$(end_word "$scratch/sigint.rec")" = closed ] || fail "the recording ended by SIGINT has no end line"
expect_replayed_state "$scratch/sigint.rec" "level 1, 2 points, 4 lives"

# A hang-up (the terminal that started the game went away) ends it as SIGTERM does.
start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" --record "$scratch/sighup.rec" || exit 1
keys Return
sleep 1
kill -HUP "$program_pid"
expect_exit SIGHUP 0
[ "$(end_word "$scratch/sighup.rec")" = closed ] || fail "the recording ended by SIGHUP has no end line"
expect_replayed_state "$scratch/sighup.rec" "level 1, 0 points, 4 lives"

start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" --record "$scratch/closed.rec" || exit 1
keys Return
sleep 1
python3 "$here/probe/close_window.py" "$window" || fail "cannot ask the window to close"
expect_exit "the close button" 0
[ "$(end_word "$scratch/closed.rec")" = closed ] || fail "the recording ended by the close button has no end line"
expect_replayed_state "$scratch/closed.rec" "level 1, 0 points, 4 lives"
echo "game_recording: SIGINT, SIGHUP and the close button leave complete recordings"

# ---- A fatal error: the recording is complete while the report still waits for its key.
printf '\x00\x00\x70\x42\x00\x00\x40\x42' >uroven3.ur  # width 60.0: wider than the level map
start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" --record "$scratch/fatal.rec" --level 3 || exit 1
keys Return
sleep 1.5
[ "$(end_word "$scratch/fatal.rec")" = fatal ] || fail "the recording has no fatal end line while the report waits"
grep -q "Subscript out of range" "$scratch/kvaplin.err" || fail "no fatal report: $(cat "$scratch/kvaplin.err")"
keys x
expect_exit "the key after the fatal report" 1
rm uroven3.ur
echo "game_recording: a fatal error report leaves a complete recording"

# ---- The window replays the game to its end by itself, as fast as it can, and ends with 0.
# (In the foreground: the window may be gone before a search for it would find it.)
status=0
timeout 20 "$kvaplin" --replay "$scratch/game.rec" --speed 0 2>"$scratch/kvaplin.err" || status=$?
[ "$status" -eq 0 ] || fail "the replay at speed 0 ended with status $status: $(cat "$scratch/kvaplin.err")"
[ ! -s "$scratch/kvaplin.err" ] || fail "the replay at speed 0 wrote: $(cat "$scratch/kvaplin.err")"
echo "game_recording: the window replayed the game at speed 0"

# ---- At the recorded pace the replay shows level 1 being played; Esc stops it long before its end.
start_in_window kvaplin "$scratch/kvaplin.err" "$kvaplin" --replay "$scratch/game.rec" || exit 1
sleep 1
keys Escape
expect_exit "Esc during the replay" 0

# ---- The game as a run code in a file: the window replays it in a directory that has none of its
# levels or pictures (the code carries them), and that directory stays as it was.
"$kvcheck" --share-run "$scratch/game.rec" "$play" >"$scratch/run.out" || fail "kvcheck --share-run: $(cat "$scratch/run.out")"
head -n 1 "$scratch/run.out" >"$scratch/run.txt"
other=$scratch/other
mkdir "$other"
cp "$build/content/"* "$other/"
before=$(cd "$other" && md5sum -- * | sort)
status=0
(cd "$other" && timeout 20 "$kvaplin" --replay "$scratch/run.txt" --speed 0) 2>"$scratch/kvaplin.err" || status=$?
[ "$status" -eq 0 ] || fail "the run code's replay ended with status $status: $(cat "$scratch/kvaplin.err")"
[ ! -s "$scratch/kvaplin.err" ] || fail "the run code's replay wrote: $(cat "$scratch/kvaplin.err")"
[ "$(cd "$other" && md5sum -- * | sort)" = "$before" ] || fail "the run code's replay changed the directory"
echo "game_recording: the window replayed the game from its run code ($(wc -c <"$scratch/run.txt") bytes)"

# ---- A damaged recording is refused before a window opens; a changed level file is named.
head -c 200 "$scratch/game.rec" >"$scratch/cut.rec"
status=0
"$kvaplin" --replay "$scratch/cut.rec" 2>"$scratch/refused.err" || status=$?
[ "$status" -eq 2 ] || fail "a cut recording gave status $status"
grep -q "cut.rec: the recording is incomplete" "$scratch/refused.err" || fail "refused with: $(cat "$scratch/refused.err")"
cp uroven2.ur uroven1.ur
status=0
timeout 20 "$kvaplin" --replay "$scratch/game.rec" --speed 0 2>"$scratch/kvaplin.err" || status=$?
[ "$status" -eq 1 ] || fail "the replay on a changed level ended with status $status: $(cat "$scratch/kvaplin.err")"
grep -q "the replay no longer follows the recording at line" "$scratch/kvaplin.err" ||
  fail "the replay on a changed level did not say where it parted: $(cat "$scratch/kvaplin.err")"
grep -q "warning: uroven1.ur differs from the one the recording was made with" "$scratch/kvaplin.err" ||
  fail "no warning about the changed level: $(cat "$scratch/kvaplin.err")"

# ---- kvcheck --show plays the win of a bundled level in a window and ends by itself.
start_in_window kvaplin "$scratch/show.err" "$kvcheck" --show 3 "$build/content" --speed 4 || exit 1
wait_for_exit "$program_pid" 60 || fail "kvcheck --show still runs"
program_pid=
[ "$exit_status" -eq 0 ] || fail "kvcheck --show ended with status $exit_status: $(cat "$scratch/show.err")"
echo "game_recording: ok"
