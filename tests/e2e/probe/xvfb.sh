# shellcheck shell=bash
# Shared by the real-window tests and scripts/measure.sh (sourced, not run): a private
# X display on Xvfb, and the wait for a window on it.

# A test that cannot run here ends with skip_status, which ctest reports as skipped (the tests'
# SKIP_RETURN_CODE). In CI (CI set) a skip fails instead, so that no test can quietly stop running
# there.
skip_status=77
skip_test() {
  if [ -n "${CI:-}" ]; then
    echo "FAIL: $* (a skip is a failure in CI)"
    exit 1
  fi
  echo "SKIP: $*"
  exit "$skip_status"
}

# A part of a test that cannot run here: counted in skipped_parts, a failure in CI at once.
# end_with_skips ends a test that skipped parts as skipped.
skipped_parts=0
skip_part() {
  if [ -n "${CI:-}" ]; then
    echo "FAIL: $* (a skip is a failure in CI)"
    exit 1
  fi
  echo "SKIP: $*"
  skipped_parts=$((skipped_parts + 1))
}
end_with_skips() {
  [ "$skipped_parts" -eq 0 ] || { echo "SKIP: $skipped_parts part(s) did not run"; exit "$skip_status"; }
}

# Skips the test unless every tool $1... is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip_test "$tool is not installed"
  done
}

# Starts Xvfb on a display number that it picks itself among the free ones, exports DISPLAY and
# sets xvfb_pid. $1 is a scratch directory, $2 the screen size (default 1024x768).
start_xvfb() {
  local dir=$1 size=${2:-1024x768}
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local tries=0
  while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $tries -ge 100 ]; then
      echo "FAIL: Xvfb did not start:"
      cat "$dir/xvfb.log"
      exit 1
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
  export DISPLAY
}

stop_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Waits up to $3 seconds (default 20) until file $1 holds a line $2; fails when process $4 (if
# given) ends first.
wait_for_line() {
  local file=$1 line=$2 seconds=${3:-20} pid=${4:-} tries=0
  while ! grep -qx -- "$line" "$file" 2>/dev/null; do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    [ $tries -ge $((seconds * 10)) ] && return 1
    sleep 0.1
    tries=$((tries + 1))
  done
}

# Prints the id of the window titled $1 once it is mapped (up to 20 seconds).
find_window() {
  local title=$1 tries=0 id=
  while [ -z "$id" ] && [ $tries -lt 200 ]; do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] || sleep 0.1
    tries=$((tries + 1))
  done
  [ -n "$id" ] && echo "$id"
}
