# shellcheck shell=bash
# Shared by the real-window tests and scripts/measure.sh (sourced, not run): a private
# X display on Xvfb, and the wait for a window on it.

# Exits with "SKIP" when a tool is missing on a developer's machine; in CI (CI set) a missing tool
# fails instead, so that the tests cannot quietly stop running there.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      if [ -z "${CI:-}" ]; then
        echo "SKIP: $tool is not installed"
        exit 0
      fi
      echo "FAIL: $tool is not installed (needed in CI)"
      exit 1
    fi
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
