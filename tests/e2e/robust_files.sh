#!/usr/bin/env bash
# The real programs in a working directory that is read-only or full. Each refused file operation
# ends the program with the console's report, one line on standard error ("<program>: <message> in
# module ..."), and status 1 after a key; what was saved before stays as it was.
# Read-only and full directories are small tmpfs mounts when mounting is permitted (as root, as in
# CI); otherwise the read-only case uses chmod (which root would ignore) and the full disk a
# symbolic link to /dev/full, and the case of a directory without room for a new file is skipped.
# Usage: robust_files.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xdotool
kvaplin=$build/game/kvaplin
kvedit=$build/level_editor/kvedit
obredit=$build/picture_editor/obredit
content=$build/content
require_built "$kvaplin" "$kvedit" "$obredit"
[ -f "$content/uroven1.ur" ] || { echo "FAIL: the compiled content is not in $content"; exit 1; }

make_scratch
mounts=()
cleanup_more() {
  local mount_point
  for mount_point in "${mounts[@]}"; do umount "$mount_point" 2>/dev/null || true; done
  chmod -R u+w "$scratch" 2>/dev/null || true
}
failures=0
fail() {
  echo "FAIL: robust_files: $*"
  failures=$((failures + 1))
}

can_mount=no
probe_mount=$scratch/probe-mount
mkdir "$probe_mount"
if mount -t tmpfs -o size=16k tmpfs "$probe_mount" 2>/dev/null; then
  umount "$probe_mount"
  can_mount=yes
fi
echo "robust_files: tmpfs mounts: $can_mount"

# A fresh directory $1 holding the compiled content; with $2 = ro it is made read-only.
content_directory() {
  local dir=$1 mode=${2:-rw}
  mkdir -p "$dir"
  if [ "$can_mount" = yes ]; then
    mount -t tmpfs -o size=256k tmpfs "$dir"
    mounts+=("$dir")
  fi
  cp "$content"/* "$dir/"
  if [ "$mode" = ro ]; then
    if [ "$can_mount" = yes ]; then mount -o remount,ro "$dir"; else chmod -R a-w "$dir"; fi
  fi
}

start_xvfb "$scratch" 800x600
export SDL_AUDIODRIVER=dummy

# Runs program $2 in directory $1 and sends it the keys after them ("type:TEXT" types a text),
# then a key for the end prompt. Sets exit_status and errors (its standard error).
run_program() {
  local dir=$1 program=$2 name window k
  name=$(basename "$program")
  shift 2
  (cd "$dir" && exec "$program") 2>"$scratch/errors" &
  program_pid=$!
  window=$(find_window "$name") || { fail "$name: no window"; stop_process "$program_pid"; program_pid=; return; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
  for k in "$@"; do
    case $k in
      type:*) xdotool type --delay 60 "${k#type:}" ;;
      *) xdotool key --delay 60 "$k" ;;
    esac
    sleep 0.25
  done
  sleep 1
  xdotool key space 2>/dev/null || true
  if ! wait_for_exit "$program_pid" 5; then
    fail "$name did not end"
    stop_process "$program_pid"
    exit_status=-1
  fi
  program_pid=
  errors=$(cat "$scratch/errors")
}

# expect_report WHAT PROGRAM MESSAGE: the last run ended with the report of MESSAGE (on standard
# error followed by the file being opened or read, when there was one).
expect_report() {
  local what=$1 name=$2 message=$3
  [ "$exit_status" = 1 ] || fail "$what: status $exit_status, expected 1"
  local module
  module=$(printf '%-8s' "${name^^}")
  if [ "$(printf '%s\n' "$errors" | wc -l)" -ne 1 ] ||
    ! printf '%s\n' "$errors" | grep -Eq "^$name: $message in module $module at address [0-9A-F]{4}:[0-9A-F]{4}( \((opening|reading) [^)]+\))?\$"; then
    fail "$what: standard error is not the one-line report of \"$message\": $errors"
  fi
}
expect_normal_end() {
  [ "$exit_status" = 0 ] || fail "$1: status $exit_status, expected 0 ($errors)"
  [ -z "$errors" ] || fail "$1: standard error: $errors"
}
kvedit_save_as() { # the keys that paint cell (0, 0) with code 1 and save it as level $1
  echo Tab Return s type:robust Return "type:$1" Return
}

# ---- Read-only: the game starting without its pictures cannot create them.
dir=$scratch/ro-empty
mkdir "$dir"
if [ "$can_mount" = yes ]; then mount -t tmpfs -o ro,size=16k tmpfs "$dir"; mounts+=("$dir"); else chmod a-w "$dir"; fi
run_program "$dir" "$kvaplin"
expect_report "kvaplin creating its pictures in a read-only directory" kvaplin "Permission denied"

# ---- Read-only with the content in place: the game plays from it; kvedit and obredit load but
# cannot save, and the files stay as they were.
dir=$scratch/ro-content
content_directory "$dir" ro
sums=$(cd "$dir" && md5sum -- *)
run_program "$dir" "$kvaplin" Return Right Right Escape Down Down Return
expect_normal_end "kvaplin in a read-only directory with its content"
# shellcheck disable=SC2046
run_program "$dir" "$kvedit" type:1 Return $(kvedit_save_as 1)
expect_report "kvedit saving over a read-only level file" kvedit "Path/File access error"
# shellcheck disable=SC2046
run_program "$dir" "$kvedit" type:1 Return $(kvedit_save_as 50)
expect_report "kvedit saving a new level in a read-only directory" kvedit "Permission denied"
run_program "$dir" "$obredit" type:zed.obr Return Tab Return s Return type:zed.obr Return
expect_report "obredit saving over a read-only picture" obredit "Path/File access error"
[ "$(cd "$dir" && md5sum -- *)" = "$sums" ] || fail "files of the read-only directory changed"
[ ! -e "$dir/uroven50.ur" ] || fail "uroven50.ur appeared in the read-only directory"

# ---- Full: a new level cannot be written, nor a level saved over itself (a save writes the whole
# file anew beside it before it takes the old one's place); the level saved before stays whole.
dir=$scratch/full
if [ "$can_mount" = yes ]; then
  mkdir "$dir"
  mount -t tmpfs -o size=16k tmpfs "$dir"
  mounts+=("$dir")
  cp "$content/uroven1.ur" "$dir/"
  head -c 100 "$content/uroven1.ur" >"$dir/uroven3.ur"
  head -c 100000 /dev/zero >"$dir/filler" 2>/dev/null || true
  saved=$(md5sum <"$dir/uroven1.ur")
  # shellcheck disable=SC2046
  run_program "$dir" "$kvedit" type:1 Return $(kvedit_save_as 2)
  expect_report "kvedit saving a new level on a full disk" kvedit "Disk full"
  [ "$(md5sum <"$dir/uroven1.ur")" = "$saved" ] || fail "the level saved before changed on the full disk"
  # shellcheck disable=SC2046
  run_program "$dir" "$kvedit" type:1 Return $(kvedit_save_as 1) End
  expect_report "kvedit saving over its level on a full disk" kvedit "Disk full"
  [ "$(md5sum <"$dir/uroven1.ur")" = "$saved" ] || fail "the level saved over on the full disk changed"
  [ -z "$(find "$dir" -name 'uroven1.ur?*')" ] || fail "a save on the full disk left a file beside the level"
  # A save that has to grow a short file finds the disk full before it writes anything.
  short=$(md5sum <"$dir/uroven3.ur")
  # shellcheck disable=SC2046
  run_program "$dir" "$kvedit" type:3 Return $(kvedit_save_as 3)
  expect_report "kvedit saving over a shorter level on a full disk" kvedit "Disk full"
  [ "$(md5sum <"$dir/uroven3.ur")" = "$short" ] || fail "the shorter level was half overwritten on the full disk"
else
  mkdir "$dir"
  cp "$content/uroven1.ur" "$dir/"
  ln -s /dev/full "$dir/uroven2.ur"
  saved=$(md5sum <"$dir/uroven1.ur")
  # shellcheck disable=SC2046
  run_program "$dir" "$kvedit" type:1 Return $(kvedit_save_as 2)
  expect_report "kvedit saving to /dev/full" kvedit "Disk full"
  [ "$(md5sum <"$dir/uroven1.ur")" = "$saved" ] || fail "the level saved before changed"
fi

# ---- No room for a new file in the directory.
if [ "$can_mount" = yes ]; then
  dir=$scratch/no-inodes
  mkdir "$dir"
  mount -t tmpfs -o size=256k,nr_inodes=8 tmpfs "$dir"
  mounts+=("$dir")
  cp "$content/uroven1.ur" "$dir/"
  n=0
  while touch "$dir/spare$n" 2>/dev/null; do n=$((n + 1)); done
  # shellcheck disable=SC2046
  run_program "$dir" "$kvedit" type:1 Return $(kvedit_save_as 2)
  expect_report "kvedit creating a level in a directory without room for a file" kvedit "Too many files"
  run_program "$dir" "$kvaplin"
  expect_report "kvaplin creating its pictures in a directory without room for a file" kvaplin "Too many files"
else
  skip_part "robust_files: the directory without room for a new file: mounting a tmpfs is not permitted here"
fi

[ "$failures" -eq 0 ] || exit 1
end_with_skips
echo "robust_files: ok"
