# Helpers of the real-window tests (sourced, not run): everything of probe/xvfb.sh (a private
# Xvfb display, waiting for a window), plus reading the 640 x 480 screen out of a window grab,
# the palette's colours by number, the game's file formats written from readable sources, and
# waiting for a program to end.
# shellcheck shell=bash source-path=SCRIPTDIR

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_top=$(cd "$e2e_dir/../.." && pwd)
# shellcheck source=probe/xvfb.sh
source "$e2e_dir/probe/xvfb.sh"

# Exits with "FAIL" unless every one of the programs $1... is built.
require_built() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
  done
}

# Makes the scratch directory $scratch and, for when the script exits, stops the processes whose
# ids are in program_pid and xvfb_pid, runs cleanup_more when the script defines it (for what it
# has to undo besides) and removes the scratch directory.
make_scratch() {
  scratch=$(mktemp -d)
  xvfb_pid=
  program_pid=
  trap remove_scratch EXIT
}
remove_scratch() {
  stop_process "$program_pid"
  stop_process "$xvfb_pid"
  if declare -F cleanup_more >/dev/null; then cleanup_more; fi
  rm -rf "$scratch"
}

# "r,g,b" of palette colour $1 (0 to 15), read from the console's palette.
palette_rgb() {
  tr -d ' \n' <"$e2e_top/console/palette.h" |
    grep -o 'palette{{.*}}' | grep -o '{[0-9]*,[0-9]*,[0-9]*}' |
    sed -n "$(($1 + 1)){s/[{}]//g;p}"
}

# ImageMagick's import with the given arguments. A grab that hangs on the X server is given up
# after 10 s and tried again, twice at the most.
grab_image() {
  local attempt
  for attempt in 1 2 3; do
    timeout 10 import "$@" && return 0
  done
  return 1
}

# Grabs window $1 into $2.png (and $2.txt, one pixel a line) and works out where the 640 x 480
# screen lies in it: a whole-number scale, centred. Sets grab_txt, scale, left and top.
grab_window() {
  local window=$1 base=$2 width height
  grab_image -window "$window" -depth 8 "$base.png" || return 1
  read -r width height < <(identify -format '%w %h\n' "$base.png")
  scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  if [ "$scale" -lt 1 ]; then
    echo "FAIL: the window of ${width}x${height} is smaller than the screen"
    return 1
  fi
  left=$(((width - 640 * scale) / 2))
  top=$(((height - 480 * scale) / 2))
  convert "$base.png" -depth 8 txt:"$base.txt"
  grab_txt=$base.txt
}

# "r,g,b" of screen pixel ($1, $2) in the last grab.
screen_rgb() {
  sed -n "s/^$((left + $1 * scale)),$((top + $2 * scale)): (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p" "$grab_txt"
}

# How many pixels of screen row $3 from x $1 to $2 have palette colour $4.
count_colour_in_row() {
  local x0=$1 x1=$2 y=$3 rgb
  rgb=$(palette_rgb "$4")
  awk -F'[:(),]' -v y=$((top + y * scale)) -v x0=$((left + x0 * scale)) -v x1=$((left + x1 * scale)) \
    -v s="$scale" -v rgb="$rgb" '
    $2 == y && $1 >= x0 && $1 <= x1 && ($1 - x0) % s == 0 && ($4 "," $5 "," $6) == rgb { n++ }
    END { print n + 0 }' "$grab_txt"
}

# Prints nothing when screen pixel ($1, $2) has palette colour $3, else what it has instead.
colour_mismatch() {
  local got expected
  got=$(screen_rgb "$1" "$2")
  expected=$(palette_rgb "$3")
  [ "$got" = "$expected" ] || echo "pixel ($1, $2) is ${got:-missing}, expected colour $3 ($expected)"
}

# Starts command $3... in the background with its standard error in file $2 and waits for its
# window titled $1, then gives that window the focus. Sets program_pid and window.
# shellcheck disable=SC2034  # window is read by the scripts that source this file
start_in_window() {
  local title=$1 log=$2
  shift 2
  "$@" 2>"$log" &
  program_pid=$!
  window=$(find_window "$title") || { echo "FAIL: no window titled $title"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
}

# Waits up to $2 seconds (default 5) for process $1 to end; its status is in exit_status. Returns 1
# when it still runs.
# shellcheck disable=SC2034  # exit_status is read by the scripts that source this file
wait_for_exit() {
  local pid=$1 seconds=${2:-5} tries=0
  while kill -0 "$pid" 2>/dev/null; do
    [ $tries -ge $((seconds * 10)) ] && return 1
    sleep 0.1
    tries=$((tries + 1))
  done
  exit_status=0
  wait "$pid" || exit_status=$?
}

# Writes level file $2 from a level source in the format of content/levels (a title line, then
# rows of '.', '#', 'S', 'D', 'o', 'F', 'T', '+'), read from standard input, with the content
# compiler of build directory $1. Missing rows and columns are filled with '.'.
write_level_file() {
  local build=$1 file=$2 source title line y
  source=$(mktemp)
  IFS= read -r title
  printf '%s\n' "$title" >"$source"
  for ((y = 0; y < 49; y++)); do
    line=
    IFS= read -r line || true
    while [ ${#line} -lt 49 ]; do line+=.; done
    printf '%s\n' "$line" >>"$source"
  done
  "$build/tools/kvcontent" compile-level "$source" "$file" >/dev/null
  local status=$?
  rm -f "$source"
  return $status
}

# Writes picture file $2 of ($3 + 1) x ($3 + 1) pixels all of colour $4 (0 to 15) with the content
# compiler of build directory $1.
write_plain_picture() {
  local build=$1 file=$2 last=$3 digit source row y
  digit=$(printf '%X' "$4")
  source=$(mktemp)
  row=$(printf "%$((last + 1))s" '' | tr ' ' "$digit")
  for ((y = 0; y <= last; y++)); do printf '%s\n' "$row"; done >"$source"
  "$build/tools/kvcontent" compile-picture "$source" "$file" >/dev/null
  local status=$?
  rm -f "$source"
  return $status
}

# "r,g,b" of screen pixel ($2, $3) of window $1, grabbed alone: quicker than a whole grab, for
# polling. Uses the scale and place of the screen found by the last grab_window.
window_pixel_rgb() {
  grab_image -window "$1" -crop "1x1+$((left + $2 * scale))+$((top + $3 * scale))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}
