#!/usr/bin/env bash
# The built programs answer --help and --version on standard output with status 0, and refuse a
# bad command line with one line naming the fault and the usage on standard error, status 2. None
# of them opens a window or touches a file for it: each runs in an empty directory with SDL's dummy
# video driver named, on which a program that went on to start would run (and create its missing
# files) until the 10 s timeout ends it.
# Usage: command_line.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project(kvaplin VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: command_line: $*"
  failures=$((failures + 1))
}

# run PROGRAM ARGUMENT...: runs it in the empty directory $scratch/run; sets status.
run() {
  local program=$1
  shift
  rm -rf "$scratch/run"
  mkdir "$scratch/run"
  status=0
  (cd "$scratch/run" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 10 "$program" "$@") \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
  if [ -n "$(ls -A "$scratch/run")" ]; then
    fail "$(basename "$program") $* touched files: $(ls -A "$scratch/run")"
  fi
}

# expect_answer NAME STATUS ARGUMENT...: status 0, nothing on standard error.
expect_answer() {
  local program=$1 name
  name=$(basename "$program")
  shift
  run "$program" "$@"
  [ "$status" -eq 0 ] || fail "$name $* ended with status $status, not 0"
  [ ! -s "$scratch/err" ] || fail "$name $* wrote on standard error: $(cat "$scratch/err")"
}

# expect_refusal PROGRAM NAMED ARGUMENT...: status 2, nothing on standard output, and on standard
# error a first line "<name>: ..." that quotes NAMED, then the usage line.
expect_refusal() {
  local program=$1 named=$2 name
  name=$(basename "$program")
  shift 2
  run "$program" "$@"
  [ "$status" -eq 2 ] || fail "$name $* ended with status $status, not 2"
  [ ! -s "$scratch/out" ] || fail "$name $* wrote on standard output: $(cat "$scratch/out")"
  local first second
  first=$(sed -n 1p "$scratch/err")
  second=$(sed -n 2p "$scratch/err")
  case "$first" in
    "$name: "*"'$named'"*) ;;
    *) fail "$name $*: the first line on standard error does not name '$named': $first" ;;
  esac
  case "$second" in
    "Usage: $name "*) ;;
    *) fail "$name $*: no usage line after the error: $second" ;;
  esac
}

kvaplin=$build/game/kvaplin
kvedit=$build/level_editor/kvedit
obredit=$build/picture_editor/obredit
for program in "$kvaplin" "$kvedit" "$obredit"; do
  [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
  name=$(basename "$program")

  expect_answer "$program" --help
  [ "$(sed -n 1p "$scratch/out")" = "Usage: $name [OPTION]...$([ "$name" = obredit ] && echo ' [FILE]')" ] ||
    fail "$name --help does not start with its usage line: $(sed -n 1p "$scratch/out")"
  for option in --fullscreen --scale --renderer --help --version Keys:; do
    grep -q -- "$option" "$scratch/out" || fail "$name --help does not show $option"
  done

  expect_answer "$program" --version
  [ "$(cat "$scratch/out")" = "$name $version" ] || fail "$name --version printed: $(cat "$scratch/out")"

  expect_refusal "$program" --bogus --bogus
  expect_refusal "$program" abc --scale abc
  expect_refusal "$program" --renderer --renderer
done
expect_refusal "$kvaplin" 100 --level 100
expect_refusal "$kvaplin" 0 --level=0
expect_refusal "$kvaplin" --sound --sound=on
expect_refusal "$kvedit" --sound --sound
expect_refusal "$kvedit" uroven3.ur uroven3.ur
expect_refusal "$obredit" b.obr a.obr b.obr

# A level that is not there: kvaplin --level 13 (and --continue, which starts at level 1 when no
# level was kept) in the empty directory ends with status 2 and one line naming the level file,
# before a window opens, and creates no file.
for arguments in "--level 13" "--continue"; do
  # shellcheck disable=SC2086  # the arguments are words
  run "$kvaplin" $arguments
  file=uroven13.ur
  [ "$arguments" = --continue ] && file=uroven1.ur
  [ "$status" -eq 2 ] || fail "kvaplin $arguments without $file ended with status $status, not 2"
  [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "kvaplin $arguments wrote more than one line: $(cat "$scratch/err")"
  [ "$(cat "$scratch/err")" = "kvaplin: $file: there is no such level file" ] ||
    fail "kvaplin $arguments did not name $file: $(cat "$scratch/err")"
done
[ "$failures" -eq 0 ] || exit 1
echo "command_line: ok"
