#!/usr/bin/env bash
# A held D-pad direction repeats with the keyboard's repeat delay and rate as the X server has
# them set: the gamepad probe holds Right for a second under Xvfb, once for each setting, and the
# number of presses it got must be the one that setting gives for the time it counted.
# $1 is the build directory.
set -euo pipefail
build=${1:?usage: gamepad_repeat.sh BUILD-DIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
require_tools Xvfb xset xdotool

probe=$build/tests/e2e/gamepad_probe
require_built "$probe"
make_scratch
start_xvfb "$scratch"
# Without a window manager the window may never get the keyboard focus, without which SDL holds
# controller events back.
export SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 SDL_AUDIODRIVER=dummy
# The X server goes back to its default settings whenever its last client leaves; one that stays
# connected keeps what xset sets. A busy server now and then refuses a connection, so the client is
# started again whenever it has gone.
hold_settings() {
  if [ -z "${program_pid:-}" ] || ! kill -0 "$program_pid" 2>/dev/null; then
    xdotool sleep 600 2>/dev/null &
    program_pid=$!
  fi
}
hold_settings

failures=0
# delay and interval in milliseconds (xset takes the rate in repeats per second)
for setting in "200 20" "400 100"; do
  read -r delay interval <<<"$setting"
  # Until the setting holds: the client above may not have connected yet, or may have been refused.
  tries=0
  until xset r rate "$delay" $((1000 / interval)) && xset q | grep -q "auto repeat delay:  *$delay "; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "FAIL: xset does not set the repeat rate"; exit 1; }
    sleep 0.1
    hold_settings
  done
  rm -f "$scratch/report"
  if ! "$probe" "$scratch/report" 2>"$scratch/probe.err"; then
    echo "FAIL: the gamepad probe failed: $(cat "$scratch/probe.err")"
    failures=$((failures + 1))
    continue
  fi
  read -r _ presses _ elapsed <"$scratch/report"
  # The first press, then one when the delay has passed and one for every interval after it.
  expected=1
  [ "$elapsed" -ge "$delay" ] && expected=$((2 + (elapsed - delay) / interval))
  # The first press reaches the probe up to a few milliseconds after the host took it.
  if [ $((presses - expected)) -lt -1 ] || [ $((presses - expected)) -gt 1 ]; then
    echo "FAIL: with a repeat delay of $delay ms and an interval of $interval ms, $presses presses in $elapsed ms (expected $expected)"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "gamepad repeat: ok"
